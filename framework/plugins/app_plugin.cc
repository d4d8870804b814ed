#include <string>

#include "framework/app_internal.h"
#include "framework/events.h"
#include "framework/plugins/plugins.h"

namespace framework {

PluginResult app_plugin(App& app, std::string_view command, const platform::Json& args) {
  if (command == "version") return InvokeResult(app.options.version);
  if (command == "name") return InvokeResult(app.options.name);
  if (command == "identifier") return InvokeResult(app.options.identifier);
  // Not started from an installed bundle of a known kind.
  if (command == "bundle_type") return InvokeResult(nullptr);
  if (command == "supports_multiple_windows") return InvokeResult(true);
  if (command == "toolkit_version") return InvokeResult(std::string(kFrameworkVersion));
  if (command == "register_listener" || command == "remove_listener") {
    // Application-level events (a mobile back button, say) never happen on
    // a desktop: a listener is accepted and never called.
    const std::string* event = platform::json_string(args, "event");
    if (event == nullptr) return InvokeResult(std::unexpected("invalid args `event`"));
    if (!is_valid_event_name(*event)) {
      return InvokeResult(std::unexpected(invalid_event_name_text(*event)));
    }
    return InvokeResult(nullptr);
  }
  return std::nullopt;
}

}  // namespace framework
