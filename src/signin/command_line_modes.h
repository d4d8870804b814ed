// "--orvel-signin-state" and "--orvel-signout": query or end the shared
// sign-in from the command line, without a window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace signin {

// `args` is the whole command line, program path first. nullopt when neither
// flag is among them (nothing printed, nothing touched); otherwise the mode's
// one line has been printed and the result is the exit code to end with.
[[nodiscard]] std::optional<int> run_command_line_mode(const std::vector<std::string>& args);

}  // namespace signin
