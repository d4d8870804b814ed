// Whole-file reading for the programs that take web-platform-tests data.
#pragma once

#include <optional>
#include <string>

namespace wpt {

// The file's bytes, or nullopt when it cannot be opened.
[[nodiscard]] std::optional<std::string> read_file(const char* path);

}  // namespace wpt
