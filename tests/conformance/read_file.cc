/*
 * Loads a whole file into a string, bytes unchanged.
 */
#include "tests/conformance/read_file.h"

#include <fstream>
#include <sstream>

namespace wpt {

std::optional<std::string> read_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  // An empty file sets failbit on text here, yet str() still returns an empty string, not nullopt.
  text << file.rdbuf();
  return text.str();
}

}  // namespace wpt
