// The command lists and default sets of the framework's nine core plugins
// and the application's own command list, as the catalog is built from
// them.
#pragma once

#include <span>
#include <string_view>

namespace manifest {

struct PluginPermissionSet {
  std::string_view plugin;                        // "window": the manifest is "core:window"
  std::span<const std::string_view> commands;     // byte order
  std::span<const std::string_view> default_set;  // allow identifiers, in their stored order
};

// app, event, image, menu, path, resources, tray, webview, window.
[[nodiscard]] std::span<const PluginPermissionSet> plugin_permission_sets();

// The application's 20 commands in byte order.
[[nodiscard]] std::span<const std::string_view> app_commands();

// The members of the "core" manifest's default group, in order.
[[nodiscard]] std::span<const std::string_view> core_default_members();

}  // namespace manifest
