#include "src/signin/signin_log.h"

#include <unistd.h>

namespace signin {

std::string signin_log_line(std::string_view text) {
  constexpr std::string_view kPrefix = "[orvel-signin] ";
  std::string line;
  line.reserve(kPrefix.size() + text.size() + 1);
  line.append(kPrefix).append(text).push_back('\n');
  return line;
}

void signin_log(std::string_view text) noexcept {
  try {
    const std::string line = signin_log_line(text);
    ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
  } catch (...) {
    // Out of memory for the line: the log is informational.
  }
}

}  // namespace signin
