// The script the main window runs at the start of every page load, before
// the page's own scripts, in the main frame only.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// "window.__OV_PANEL_URL=" + the start address, "window.__OV_BOOT_LANG=" +
// the installer language (each a quoted string, a semicolon and a line
// feed), then the desktop bridge script.
[[nodiscard]] std::string main_init_script(std::string_view start_url,
                                           std::string_view installer_language);

}  // namespace shell
