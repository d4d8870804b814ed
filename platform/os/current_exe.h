// The file of the running program, for starting another copy of it.
#pragma once

#include <expected>
#include <string>

namespace platform {

// The running program's path from /proc/self/exe, or the operating system's
// error text; "No such file or directory" too when the file has been removed
// or replaced since the program started.
[[nodiscard]] std::expected<std::string, std::string> current_exe_path();

// The same, read from the link `link` (for tests).
[[nodiscard]] std::expected<std::string, std::string> exe_path_from_link(const char* link);

}  // namespace platform
