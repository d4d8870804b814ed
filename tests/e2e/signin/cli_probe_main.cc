// A program that does nothing but the command-line modes, as start-up runs
// them first: exit code 3 when neither flag is given.
#include <string>
#include <vector>

#include "src/signin/command_line_modes.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  auto exit_code = signin::run_command_line_mode(args);
  return exit_code ? *exit_code : 3;
}
