// The desktop bridge and launcher guard, appended to the init script of every
// window of the shell.
#pragma once

#include <string_view>

#include "assets/embedded/desktop_bridge_script.h"

namespace shell {

// One constant text for every window, the maker's domain already written in.
[[nodiscard]] constexpr std::string_view desktop_bridge_script() {
  return assets::embedded::desktop_bridge_script;
}

}  // namespace shell
