/*
 * Finds the direct children of a process by reading the parent PID from each stat file under
 * /proc.
 */
#include "tests/e2e/support/processes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
    // atoi gives 0 for entries that are not processes, such as "self".
    if (pid <= 0) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may hold anything, spaces and ")" included.
    const size_t close = line.rfind(')');
    // Also covers a process that vanished after it was listed, whose line is empty.
    if (close == std::string::npos) continue;
    // Skips ") ": from "42 (a) b) S 7" this reads S and then 7, the parent.
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) children.push_back(pid);
  }
  return children;
}

}  // namespace e2e
