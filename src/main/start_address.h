// The start address: the panel address, or an https address on the panel
// host given as the first argument.
#pragma once

#include <string>
#include <vector>

namespace shell {

// `args` is the whole command line, the program path first. Anything that
// is not an https address on the panel host falls back to the panel address
// without a word; a match is returned as the user wrote it, not as the
// parser rewrote it (only what the parser skips altogether is dropped:
// spaces and controls at either end, tabs and newlines).
[[nodiscard]] std::string choose_start_address(const std::vector<std::string>& args);

}  // namespace shell
