// Where the shell's web process extension lives: a folder that holds only
// it, in the build tree for a program of the build tree, else under the
// installation's library folder, found from the executable's folder.
#pragma once

#include <expected>
#include <string>

namespace framework {

[[nodiscard]] std::expected<std::string, std::string> find_web_extension_dir();

}  // namespace framework
