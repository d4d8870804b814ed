/*
 * Ignores its arguments and returns an empty optional every time.
 */
#include "src/main/command_line_modes_first.h"

namespace shell {

std::optional<int> run_command_line_modes_first(const std::vector<std::string>&) {
  return std::nullopt;
}

}  // namespace shell
