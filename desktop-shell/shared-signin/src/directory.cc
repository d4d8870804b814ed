#include "desktop-shell/shared-signin/src/directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/os/env.h"
#include "platform/os/temp_dir.h"
#include "platform/text/utf8.h"

namespace shared_signin {
namespace {

std::optional<std::string> non_empty(std::optional<std::string> value) {
  if (value && value->empty()) return std::nullopt;
  return value;
}

// "a/b/" and "a/b/." name the folder "a/b", but their parent_path() is
// "a/b" itself, so create_directories would make the last folder with the
// default mode and the private mkdir after it would find it there already.
std::filesystem::path without_trailing_separators(const std::filesystem::path& path) {
  std::string text = path.native();
  for (;;) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    if (text.size() < 3 || !text.ends_with("/.")) return text;
    text.pop_back();
  }
}

std::string errno_text(std::string_view what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

}  // namespace

uint32_t home_hash(std::string_view home) {
  uint32_t hash = 0x84222325u;
  for (char c : home) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x1B3u;
  }
  return hash;
}

std::string signin_dir_name(std::string_view home) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", home_hash(home));
  return std::string("orvel-signin-") + hex;
}

SigninDir signin_dir_from(const SigninDirEnv& env) {
  if (auto named = non_empty(env.signin_dir)) return {.path = *named, .named_by_user = true};
  std::filesystem::path base = env.temp_dir;
  if (auto runtime = non_empty(env.runtime_dir)) base = *runtime;
  // HOME that is not text hashes as if unset, like a shell that cannot read
  // it as Unicode.
  std::string_view home;
  if (env.home && platform::is_valid_utf8(*env.home)) home = *env.home;
  return {.path = base / signin_dir_name(home), .named_by_user = false};
}

SigninDir signin_dir() {
  return signin_dir_from({.signin_dir = platform::env_var("ORVEL_SIGNIN_DIR"),
                          .runtime_dir = platform::env_var("XDG_RUNTIME_DIR"),
                          .home = platform::env_var("HOME"),
                          .temp_dir = platform::temp_dir()});
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) close(fd_);
}

UniqueFd::UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

std::expected<UniqueFd, std::string> open_signin_dir(const SigninDir& dir, bool create) {
  if (dir.path.empty()) return std::unexpected("sign-in directory: empty path");
  const std::filesystem::path path = without_trailing_separators(dir.path);
  if (create) {
    std::error_code error;
    std::filesystem::path parent = path.parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    if (error) return std::unexpected("sign-in directory: " + error.message());
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      return std::unexpected(errno_text("sign-in directory", errno));
    }
  }
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (!dir.named_by_user) flags |= O_NOFOLLOW;
  int fd = open(path.c_str(), flags);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) {
      return std::unexpected("sign-in directory: not a directory of its own");
    }
    return std::unexpected(errno_text("sign-in directory", errno));
  }
  UniqueFd owned(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::unexpected(errno_text("sign-in directory", errno));
  if (!S_ISDIR(info.st_mode)) return std::unexpected("sign-in directory: not a directory");
  if (info.st_uid != geteuid()) {
    return std::unexpected("sign-in directory: owned by another user");
  }
  return owned;
}

}  // namespace shared_signin
