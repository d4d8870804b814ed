// The command keys the grant table must hold, written out once more from
// the list of grants rather than derived from the catalog, so that the two
// are checked against each other.
#pragma once

#include <string>
#include <vector>

#include "manifest/permission_catalog.h"

namespace manifest::testing {

inline std::vector<std::string> expected_app_keys() {
  return {
      "kesu_devtools",
      "kesu_private_window",
      "kesu_set_options",
      "orvel_app_ready",
      "orvel_gate_open",
      "orvel_gate_show",
      "orvel_open_app_window",
      "orvel_open_window",
      "orvel_signin_forget",
      "orvel_signin_forget_here",
      "orvel_signin_mint",
      "orvel_signin_share",
      "orvel_signin_state",
      "orvel_update_begin",
      "orvel_update_chunk",
      "orvel_update_install",
      "orvel_window_ctl",
      "tts_available",
      "tts_speak",
      "tts_stop",
  };
}

inline std::vector<std::string> expected_plugin_keys() {
  const std::vector<std::pair<std::string, std::vector<std::string>>> kPlugins = {
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
        "supports_multiple_windows", "version", std::string(kFrameworkVersionCommand)}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
        "set_title", "set_tooltip", "set_visible"}},
      {"webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
        "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
        "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
        "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
        "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
        "scale_factor",       "scene_identifier",   "theme",           "title"}},
  };
  std::vector<std::string> keys;
  for (const auto& [plugin, commands] : kPlugins) {
    for (const auto& command : commands) keys.push_back("plugin:" + plugin + "|" + command);
  }
  return keys;
}

inline std::vector<std::string> expected_keys() {
  std::vector<std::string> keys = expected_app_keys();
  for (std::string& key : expected_plugin_keys()) keys.push_back(std::move(key));
  return keys;
}

}  // namespace manifest::testing
