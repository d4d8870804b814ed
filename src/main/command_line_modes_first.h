// The command-line sign-in modes look at the arguments before anything else
// happens at start-up.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

// The exit code of the mode that ran, or nothing when no mode's flag is
// among the arguments. The sign-in modes are not part of the shell yet, so
// no flag is recognised and start-up always goes on.
[[nodiscard]] std::optional<int> run_command_line_modes_first(const std::vector<std::string>& args);

}  // namespace shell
