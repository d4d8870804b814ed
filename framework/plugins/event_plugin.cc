/*
 * Serves a page's listen, unlisten, emit and emit_to commands. The event name is checked first,
 * whatever the command, so a call without a valid one gets an argument error even for a command
 * unknown here. Listening changes the listener set kept with the calling window, while the emit
 * commands hand the payload to the event functions and turn their errors into the reply.
 */
#include <string>

#include "framework/app_internal.h"
#include "framework/channel/access.h"
#include "framework/events.h"
#include "framework/plugins/plugins.h"
#include "framework/webview_window_internal.h"

namespace framework {
namespace {

InvokeResult fail(std::string text) { return std::unexpected(std::move(text)); }

// The page's own listener ids come with its listen and unlisten calls.
std::optional<std::int64_t> id_arg(const platform::Json& args, std::string_view key) {
  return platform::json_int64(args, key);
}

}  // namespace

PluginResult event_plugin(App& app, std::string_view command, const platform::Json& args,
                          std::string_view label, std::string_view origin, std::uint64_t document) {
  const std::string* event = platform::json_string(args, "event");
  if (event == nullptr) return fail("invalid args `event`: expected a string");
  if (!is_valid_event_name(*event)) return fail(invalid_event_name_text(*event));
  const platform::Json* payload_member = platform::json_member(args, "payload");
  platform::Json payload = payload_member != nullptr ? *payload_member : platform::Json(nullptr);
  if (command == "listen" || command == "unlisten") {
    // The two calls carry the same id under different keys, since listen answers with the id that
    // came as `handler` and unlisten sends it back as `eventId`.
    auto id = id_arg(args, command == "listen" ? "handler" : "eventId");
    if (!id) return fail("invalid args: expected a listener id");
    WebviewWindow* w = app_get_webview_window(app, label);
    if (w == nullptr) return fail("webview not found");
    if (command == "listen") {
      auto listening =
          page_listeners_listen(w->platform.page_listeners, origin, document, *event, *id);
      if (!listening) return fail(listening.error());
      return InvokeResult(*id);
    }
    page_listeners_unlisten(w->platform.page_listeners, document, *event, *id);
    // The reply is null whether or not such a listener was there.
    return InvokeResult(nullptr);
  }
  if (command == "emit") {
    auto sent = event_emit_all(*event, std::move(payload));
    if (!sent) return fail(sent.error());
    return InvokeResult(nullptr);
  }
  if (command == "emit_to") {
    const platform::Json* target = platform::json_member(args, "target");
    const std::string* to = nullptr;
    // A target is either a bare label or an object with a `label`; `to` points into args, so no
    // copy is made.
    if (target != nullptr && target->is_string()) to = &target->get_ref<const std::string&>();
    if (target != nullptr && target->is_object()) to = platform::json_string(*target, "label");
    if (to == nullptr) return fail("invalid args `target`: expected a label");
    auto sent = event_emit_to(*to, *event, std::move(payload));
    if (!sent) return fail(sent.error());
    return InvokeResult(nullptr);
  }
  return std::nullopt;
}

}  // namespace framework
