#include "framework/plugins/plugins.h"

#include <string>

namespace framework {
namespace {

// Registered so that their granted commands reach them, but this shell
// has no images or menus to give a page.
std::string unavailable_text(std::string_view plugin, std::string_view command) {
  return "plugin:" + std::string(plugin) + "|" + std::string(command) + ": the " +
         std::string(plugin) + " plugin is not available in this shell";
}

PluginResult route(PluginCall& call) {
  const auto p = call.plugin;
  if (p == "window") return window_plugin(call.app, call.command, call.args, call.window_label);
  if (p == "webview") return webview_plugin(call.app, call.command, call.args, call.window_label);
  if (p == "app") return app_plugin(call.app, call.command, call.args);
  if (p == "event")
    return event_plugin(call.app, call.command, call.args, call.window_label, call.origin,
                        call.document);
  if (p == "path") return path_plugin(call.app, call.command, call.args);
  if (p == "resources" && call.command == "close") {
    // Pages are handed no native resources, so no id names one.
    return InvokeResult(std::unexpected("resource not found"));
  }
  if (p == "image" || p == "menu") {
    return InvokeResult(std::unexpected(unavailable_text(p, call.command)));
  }
  return std::nullopt;
}

}  // namespace

void plugin_handle(PluginCall&& call) {
  PluginResult result = route(call);
  if (!result) {
    call.responder.respond(std::unexpected("Command plugin:" + std::string(call.plugin) + "|" +
                                           std::string(call.command) + " not found"));
    return;
  }
  call.responder.respond(std::move(*result));
}

}  // namespace framework
