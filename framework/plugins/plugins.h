// The core plugins' commands, reached as "plugin:NAME|COMMAND" once the
// access check has admitted the call. For the framework's own files only.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/invoke.h"
#include "platform/json/json.h"

namespace framework {

struct PluginCall {
  App& app;
  std::string_view plugin;
  std::string_view command;
  const platform::Json& args;
  // The calling window: the window queries answer for it.
  std::string_view window_label;
  // The calling frame's own origin.
  std::string_view origin;
  // The calling document, as its web process numbers it.
  std::uint64_t document = 0;
  InvokeResponder responder;
};

// Main thread only. Answers every call, if only with an error.
void plugin_handle(PluginCall&& call);

// One plugin's synchronous commands: the answer, or nullopt for a command
// the plugin does not have.
using PluginResult = std::optional<InvokeResult>;
[[nodiscard]] PluginResult window_plugin(App& app, std::string_view command,
                                         const platform::Json& args, std::string_view label);
[[nodiscard]] PluginResult webview_plugin(App& app, std::string_view command,
                                          const platform::Json& args, std::string_view label);
[[nodiscard]] PluginResult app_plugin(App& app, std::string_view command,
                                      const platform::Json& args);
// The caller's origin and document: a document listens for itself.
[[nodiscard]] PluginResult event_plugin(App& app, std::string_view command,
                                        const platform::Json& args, std::string_view label,
                                        std::string_view origin, std::uint64_t document);
[[nodiscard]] PluginResult path_plugin(App& app, std::string_view command,
                                       const platform::Json& args);

// The version the app plugin reports for the framework itself.
inline constexpr std::string_view kFrameworkVersion = "1.0.0";

}  // namespace framework
