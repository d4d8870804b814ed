#include "src/main/init_script.h"

#include "src/main/desktop_bridge.h"
#include "src/main/panel_address.h"
#include "src/main/script_string.h"

namespace shell {

std::string main_init_script(std::string_view start_url, std::string_view installer_language) {
  std::string script = "window.__OV_PANEL_URL=";
  script += quote_script_string(start_url);
  script += ";\nwindow.__OV_BOOT_LANG=";
  script += quote_script_string(installer_language);
  script += ";\n";
  script += desktop_bridge_script();
  return script;
}

std::string further_window_init_script() {
  std::string script = "window.__OV_PANEL_URL=";
  script += quote_script_string(panel_address());
  script += ";\n";
  script += desktop_bridge_script();
  return script;
}

}  // namespace shell
