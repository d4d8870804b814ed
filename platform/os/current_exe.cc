#include "platform/os/current_exe.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform {

std::expected<std::string, std::string> exe_path_from_link(const char* link) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink(link, buffer.data(), buffer.size());
    if (n < 0) return std::unexpected(std::strerror(errno));
    if (static_cast<size_t>(n) < buffer.size()) {
      std::string path(buffer.data(), static_cast<size_t>(n));
      // The kernel marks a file that is no longer at its path; starting
      // whatever sits there now (or a file named like the mark) would run
      // another program.
      if (std::string_view(path).ends_with(" (deleted)"))
        return std::unexpected(std::strerror(ENOENT));
      return path;
    }
    buffer.resize(buffer.size() * 2);  // the path may have been cut short
  }
}

std::expected<std::string, std::string> current_exe_path() {
  return exe_path_from_link("/proc/self/exe");
}

}  // namespace platform
