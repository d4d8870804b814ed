// The sign-in directory that the user's shells share: it holds the device
// lock and the sign-out marker.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shared_signin {

struct SigninDir {
  std::filesystem::path path{};
  // Set when "ORVEL_SIGNIN_DIR" named it. Such a folder is used through
  // symbolic links, as the user set it up; one the shell names itself under
  // the shared temporary folder must be a real directory, or another local
  // user could plant a link and steer the lock file.
  bool named_by_user = false;

  friend bool operator==(const SigninDir&, const SigninDir&) = default;
};

// FNV-style hash over the bytes of HOME that keeps the folders of different
// accounts apart.
[[nodiscard]] uint32_t home_hash(std::string_view home);

// "orvel-signin-" and the hash as 8 lower-case hexadecimal digits.
[[nodiscard]] std::string signin_dir_name(std::string_view home);

// The environment the directory is worked out from; values as read, nullopt
// when unset.
struct SigninDirEnv {
  std::optional<std::string> signin_dir{};   // ORVEL_SIGNIN_DIR
  std::optional<std::string> runtime_dir{};  // XDG_RUNTIME_DIR
  std::optional<std::string> home{};         // HOME
  std::filesystem::path temp_dir{};
};
[[nodiscard]] SigninDir signin_dir_from(const SigninDirEnv& env);

// The directory for this process's environment, read afresh. Creates nothing.
[[nodiscard]] SigninDir signin_dir();

// An owned file descriptor.
// An open descriptor on the directory, or the reason it cannot be used. With
// `create`, missing folders are made first, the last one with mode 0700. The
// directory must be a directory owned by this user; one the shell named
// itself must not be a symbolic link either.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept;
  UniqueFd& operator=(UniqueFd&&) = delete;
  UniqueFd(const UniqueFd&) = delete;
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};
[[nodiscard]] std::expected<UniqueFd, std::string> open_signin_dir(const SigninDir& dir,
                                                                   bool create);

}  // namespace shared_signin
