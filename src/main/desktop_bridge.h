// The desktop bridge and launcher guard, appended to the init script of every
// window of the shell.
#pragma once

#include <string_view>

namespace shell {

// Empty until the bridge itself is built: pages get no desktop speech and no
// launcher guard yet.
[[nodiscard]] constexpr std::string_view desktop_bridge_script() { return {}; }

}  // namespace shell
