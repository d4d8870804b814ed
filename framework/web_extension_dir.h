// Where the shell's web process extension lives: a folder that holds only
// it, next to the executable in the build tree, or under the installation's
// library folder.
#pragma once

#include <expected>
#include <string>

namespace framework {

[[nodiscard]] std::expected<std::string, std::string> find_web_extension_dir();

}  // namespace framework
