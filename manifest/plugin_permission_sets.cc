#include "manifest/plugin_permission_sets.h"

#include <array>

#include "manifest/permission_catalog.h"

namespace manifest {
namespace {

using namespace std::string_view_literals;

constexpr std::array kAppCommands = {
    "kesu_devtools"sv,
    "kesu_private_window"sv,
    "kesu_set_options"sv,
    "orvel_app_ready"sv,
    "orvel_gate_open"sv,
    "orvel_gate_show"sv,
    "orvel_open_app_window"sv,
    "orvel_open_window"sv,
    "orvel_signin_forget"sv,
    "orvel_signin_forget_here"sv,
    "orvel_signin_mint"sv,
    "orvel_signin_share"sv,
    "orvel_signin_state"sv,
    "orvel_update_begin"sv,
    "orvel_update_chunk"sv,
    "orvel_update_install"sv,
    "orvel_window_ctl"sv,
    "tts_available"sv,
    "tts_speak"sv,
    "tts_stop"sv,
};

constexpr std::array kCoreDefault = {
    "core:path:default"sv,      "core:event:default"sv, "core:window:default"sv,
    "core:webview:default"sv,   "core:app:default"sv,   "core:image:default"sv,
    "core:resources:default"sv, "core:menu:default"sv,  "core:tray:default"sv,
};

constexpr std::array kAppPluginCommands = {
    "app_hide"sv,
    "app_show"sv,
    "bundle_type"sv,
    "default_window_icon"sv,
    "fetch_data_store_identifiers"sv,
    "identifier"sv,
    "name"sv,
    "register_listener"sv,
    "remove_data_store"sv,
    "remove_listener"sv,
    "set_app_theme"sv,
    "set_dock_visibility"sv,
    "supports_multiple_windows"sv,
    kFrameworkVersionCommand,
    "version"sv,
};
// The framework-version query's allow identifier, spelt out because the
// default set is a list of identifiers.
static_assert(kFrameworkVersionCommand == "toolkit_version");
constexpr std::array kAppPluginDefault = {
    "allow-version"sv,         "allow-name"sv,
    "allow-toolkit-version"sv, "allow-identifier"sv,
    "allow-bundle-type"sv,     "allow-register-listener"sv,
    "allow-remove-listener"sv, "allow-supports-multiple-windows"sv,
};

constexpr std::array kEventCommands = {"emit"sv, "emit_to"sv, "listen"sv, "unlisten"sv};
constexpr std::array kEventDefault = {"allow-listen"sv, "allow-unlisten"sv, "allow-emit"sv,
                                      "allow-emit-to"sv};

constexpr std::array kImageCommands = {"from_bytes"sv, "from_path"sv, "new"sv, "rgba"sv, "size"sv};
constexpr std::array kImageDefault = {"allow-new"sv, "allow-from-bytes"sv, "allow-from-path"sv,
                                      "allow-rgba"sv, "allow-size"sv};

constexpr std::array kMenuCommands = {
    "append"sv,
    "create_default"sv,
    "get"sv,
    "insert"sv,
    "is_checked"sv,
    "is_enabled"sv,
    "items"sv,
    "new"sv,
    "popup"sv,
    "prepend"sv,
    "remove"sv,
    "remove_at"sv,
    "set_accelerator"sv,
    "set_as_app_menu"sv,
    "set_as_help_menu_for_nsapp"sv,
    "set_as_window_menu"sv,
    "set_as_windows_menu_for_nsapp"sv,
    "set_checked"sv,
    "set_enabled"sv,
    "set_icon"sv,
    "set_text"sv,
    "text"sv,
};
constexpr std::array kMenuDefault = {
    "allow-new"sv,
    "allow-append"sv,
    "allow-prepend"sv,
    "allow-insert"sv,
    "allow-remove"sv,
    "allow-remove-at"sv,
    "allow-items"sv,
    "allow-get"sv,
    "allow-popup"sv,
    "allow-create-default"sv,
    "allow-set-as-app-menu"sv,
    "allow-set-as-window-menu"sv,
    "allow-text"sv,
    "allow-set-text"sv,
    "allow-is-enabled"sv,
    "allow-set-enabled"sv,
    "allow-set-accelerator"sv,
    "allow-set-as-windows-menu-for-nsapp"sv,
    "allow-set-as-help-menu-for-nsapp"sv,
    "allow-is-checked"sv,
    "allow-set-checked"sv,
    "allow-set-icon"sv,
};

constexpr std::array kPathCommands = {
    "basename"sv, "dirname"sv,   "extname"sv, "is_absolute"sv,
    "join"sv,     "normalize"sv, "resolve"sv, "resolve_directory"sv,
};
constexpr std::array kPathDefault = {
    "allow-resolve-directory"sv, "allow-resolve"sv, "allow-normalize"sv, "allow-join"sv,
    "allow-dirname"sv,           "allow-extname"sv, "allow-basename"sv,  "allow-is-absolute"sv,
};

constexpr std::array kResourcesCommands = {"close"sv};
constexpr std::array kResourcesDefault = {"allow-close"sv};

constexpr std::array kTrayCommands = {
    "get_by_id"sv,
    "new"sv,
    "remove_by_id"sv,
    "set_icon"sv,
    "set_icon_as_template"sv,
    "set_icon_with_as_template"sv,
    "set_menu"sv,
    "set_show_menu_on_left_click"sv,
    "set_temp_dir_path"sv,
    "set_title"sv,
    "set_tooltip"sv,
    "set_visible"sv,
};
constexpr std::array kTrayDefault = {
    "allow-new"sv,
    "allow-get-by-id"sv,
    "allow-remove-by-id"sv,
    "allow-set-icon"sv,
    "allow-set-menu"sv,
    "allow-set-tooltip"sv,
    "allow-set-title"sv,
    "allow-set-visible"sv,
    "allow-set-temp-dir-path"sv,
    "allow-set-icon-as-template"sv,
    "allow-set-icon-with-as-template"sv,
    "allow-set-show-menu-on-left-click"sv,
};

constexpr std::array kWebviewCommands = {
    "clear_all_browsing_data"sv,
    "create_webview"sv,
    "create_webview_window"sv,
    "get_all_webviews"sv,
    "internal_toggle_devtools"sv,
    "print"sv,
    "reparent"sv,
    "set_webview_auto_resize"sv,
    "set_webview_background_color"sv,
    "set_webview_focus"sv,
    "set_webview_position"sv,
    "set_webview_size"sv,
    "set_webview_zoom"sv,
    "webview_close"sv,
    "webview_hide"sv,
    "webview_position"sv,
    "webview_show"sv,
    "webview_size"sv,
};
constexpr std::array kWebviewDefault = {
    "allow-get-all-webviews"sv,
    "allow-webview-position"sv,
    "allow-webview-size"sv,
    "allow-internal-toggle-devtools"sv,
};

constexpr std::array kWindowCommands = {
    "activity_name"sv,
    "available_monitors"sv,
    "center"sv,
    "close"sv,
    "create"sv,
    "current_monitor"sv,
    "cursor_position"sv,
    "destroy"sv,
    "get_all_windows"sv,
    "hide"sv,
    "inner_position"sv,
    "inner_size"sv,
    "internal_toggle_maximize"sv,
    "is_always_on_top"sv,
    "is_closable"sv,
    "is_decorated"sv,
    "is_enabled"sv,
    "is_focused"sv,
    "is_fullscreen"sv,
    "is_maximizable"sv,
    "is_maximized"sv,
    "is_minimizable"sv,
    "is_minimized"sv,
    "is_resizable"sv,
    "is_visible"sv,
    "maximize"sv,
    "minimize"sv,
    "monitor_from_point"sv,
    "outer_position"sv,
    "outer_size"sv,
    "primary_monitor"sv,
    "request_user_attention"sv,
    "scale_factor"sv,
    "scene_identifier"sv,
    "set_always_on_bottom"sv,
    "set_always_on_top"sv,
    "set_background_color"sv,
    "set_badge_count"sv,
    "set_badge_label"sv,
    "set_closable"sv,
    "set_content_protected"sv,
    "set_cursor_grab"sv,
    "set_cursor_icon"sv,
    "set_cursor_position"sv,
    "set_cursor_visible"sv,
    "set_decorations"sv,
    "set_effects"sv,
    "set_enabled"sv,
    "set_focus"sv,
    "set_focusable"sv,
    "set_fullscreen"sv,
    "set_icon"sv,
    "set_ignore_cursor_events"sv,
    "set_max_size"sv,
    "set_maximizable"sv,
    "set_min_size"sv,
    "set_minimizable"sv,
    "set_overlay_icon"sv,
    "set_position"sv,
    "set_progress_bar"sv,
    "set_resizable"sv,
    "set_shadow"sv,
    "set_simple_fullscreen"sv,
    "set_size"sv,
    "set_size_constraints"sv,
    "set_skip_taskbar"sv,
    "set_theme"sv,
    "set_title"sv,
    "set_title_bar_style"sv,
    "set_visible_on_all_workspaces"sv,
    "show"sv,
    "start_dragging"sv,
    "start_resize_dragging"sv,
    "theme"sv,
    "title"sv,
    "toggle_maximize"sv,
    "unmaximize"sv,
    "unminimize"sv,
};
constexpr std::array kWindowDefault = {
    "allow-get-all-windows"sv,    "allow-scale-factor"sv,
    "allow-inner-position"sv,     "allow-outer-position"sv,
    "allow-inner-size"sv,         "allow-outer-size"sv,
    "allow-is-fullscreen"sv,      "allow-is-minimized"sv,
    "allow-is-maximized"sv,       "allow-is-focused"sv,
    "allow-is-decorated"sv,       "allow-is-resizable"sv,
    "allow-is-maximizable"sv,     "allow-is-minimizable"sv,
    "allow-is-closable"sv,        "allow-is-visible"sv,
    "allow-is-enabled"sv,         "allow-title"sv,
    "allow-current-monitor"sv,    "allow-primary-monitor"sv,
    "allow-monitor-from-point"sv, "allow-available-monitors"sv,
    "allow-cursor-position"sv,    "allow-theme"sv,
    "allow-is-always-on-top"sv,   "allow-activity-name"sv,
    "allow-scene-identifier"sv,   "allow-internal-toggle-maximize"sv,
};

constexpr std::array<PluginPermissionSet, 9> kPluginSets = {{
    {"app"sv, kAppPluginCommands, kAppPluginDefault},
    {"event"sv, kEventCommands, kEventDefault},
    {"image"sv, kImageCommands, kImageDefault},
    {"menu"sv, kMenuCommands, kMenuDefault},
    {"path"sv, kPathCommands, kPathDefault},
    {"resources"sv, kResourcesCommands, kResourcesDefault},
    {"tray"sv, kTrayCommands, kTrayDefault},
    {"webview"sv, kWebviewCommands, kWebviewDefault},
    {"window"sv, kWindowCommands, kWindowDefault},
}};

}  // namespace

std::span<const PluginPermissionSet> plugin_permission_sets() { return kPluginSets; }

std::span<const std::string_view> app_commands() { return kAppCommands; }

std::span<const std::string_view> core_default_members() { return kCoreDefault; }

}  // namespace manifest
