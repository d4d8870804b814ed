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

// The same for a window a page opens: "window.__OV_PANEL_URL=" + the built-in
// panel address, whatever the window opens, then the desktop bridge script;
// no installer language.
[[nodiscard]] std::string further_window_init_script();

}  // namespace shell
