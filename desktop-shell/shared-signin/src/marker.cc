#include "desktop-shell/shared-signin/src/marker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <limits>
#include <string>

#include "desktop-shell/shared-signin/src/text.h"
#include "platform/text/utf8.h"

namespace shared_signin {
namespace {

constexpr const char* kMarkerName = "signed-out-at";

// A stamp is twenty-odd characters; anything much longer is not one, and
// must not be read into memory whole.
constexpr size_t kMarkerCap = 256;

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = write(fd, text.data(), text.size());
    if (written <= 0) return false;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

int64_t parse_signed_out_at(std::string_view text) {
  if (!platform::is_valid_utf8(text)) return 0;
  text = trim_white_space(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
  }
  // Digits only from here, so from_chars sees no sign of its own; the
  // magnitude of the smallest value is one more than the largest.
  uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (negative) {
    if (magnitude > kMax + 1) return 0;
    return magnitude == kMax + 1 ? std::numeric_limits<int64_t>::min()
                                 : -static_cast<int64_t>(magnitude);
  }
  if (magnitude > kMax) return 0;
  return static_cast<int64_t>(magnitude);
}

int64_t read_signed_out_at(const SigninDir& dir) {
  auto dir_fd = open_signin_dir(dir, /*create=*/false);
  if (!dir_fd) return 0;
  // Non-blocking, so that a FIFO planted at the path cannot hold up the
  // caller in open or read; only a regular file is read at all.
  int fd = openat(dir_fd->get(), kMarkerName, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  UniqueFd file(fd);  // closes it
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  char buffer[kMarkerCap + 1];
  size_t length = 0;
  while (length < sizeof buffer) {
    ssize_t got = read(fd, buffer + length, sizeof buffer - length);
    if (got < 0) return 0;
    if (got == 0) break;
    length += static_cast<size_t>(got);
  }
  if (length > kMarkerCap) return 0;
  return parse_signed_out_at(std::string_view(buffer, length));
}

int64_t next_signed_out_at(int64_t now, int64_t current) {
  if (current == std::numeric_limits<int64_t>::max()) return current;
  return std::max(now, current + 1);
}

std::optional<int64_t> write_signed_out_at(const SigninDir& dir, int64_t now) {
  auto dir_fd = open_signin_dir(dir, /*create=*/true);
  if (!dir_fd) return std::nullopt;
  int64_t stamp = next_signed_out_at(now, read_signed_out_at(dir));
  // Written beside the marker and renamed over it: whatever stands at the
  // path (a FIFO, a link, a huge file) is replaced without being opened, and
  // a reader sees the old stamp or the new one, never a half-written file.
  // The name is this process's: writers run under the device lock, so no
  // other thread uses it now, and a leftover of a crashed writer whose
  // process id was ours goes first.
  const std::string temporary = std::string(".") + kMarkerName + "." + std::to_string(getpid());
  unlinkat(dir_fd->get(), temporary.c_str(), 0);
  int fd = openat(dir_fd->get(), temporary.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  UniqueFd file(fd);
  if (!write_all(fd, std::to_string(stamp) + "\n") ||
      renameat(dir_fd->get(), temporary.c_str(), dir_fd->get(), kMarkerName) != 0) {
    unlinkat(dir_fd->get(), temporary.c_str(), 0);
    return std::nullopt;
  }
  return stamp;
}

}  // namespace shared_signin
