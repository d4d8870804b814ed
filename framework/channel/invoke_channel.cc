/*
 * Carries command calls from web processes to plugins or the application's handler, and their
 * results back as message replies. A received message is read into borrowed views, judged by the
 * transport rules, then by the access check, and only then dispatched. From dispatch on, a
 * responder holds a reference to the message, so a command may answer later and from another
 * thread. The running application supplies the key, the grants, the handler and the window list.
 */
#include "framework/channel/invoke_channel.h"

#include <memory>
#include <string>
#include <utility>

#include "framework/app_internal.h"
#include "framework/channel/access.h"
#include "framework/channel/invoke_message.h"
#include "framework/channel/wire.h"
#include "framework/gobject_ptr.h"
#include "framework/main_thread.h"
#include "framework/plugins/plugins.h"
#include "framework/webview_window_internal.h"

namespace framework {
namespace {

void send_reply(WebKitUserMessage* message, const InvokeResult& result) noexcept {
  std::string text = result ? platform::json_write(*result) : result.error();
  // An error text may hold arbitrary bytes, but a GVariant string must be valid UTF-8, so bad
  // bytes are replaced before the reply is built.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    GCharPtr valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    text = valid.get();
  }
  // The new message and its parameters both start with floating references, which the receiving
  // calls take over; nothing is left to release here.
  webkit_user_message_send_reply(
      message,
      webkit_user_message_new(wire::kReplyMessage,
                              g_variant_new(wire::kReplyType, result.has_value(), text.c_str())));
}

// Answers on the main thread, whichever thread the command answers on.
InvokeResponder make_responder(WebKitUserMessage* message) {
  // The extra reference keeps the message alive after the signal handler has returned, until the
  // command answers.
  return InvokeResponder([held = GObjectPtr<WebKitUserMessage>(WEBKIT_USER_MESSAGE(
                              g_object_ref(message)))](InvokeResult result) mutable noexcept {
    if (is_main_thread()) {
      send_reply(held.get(), result);
      return;
    }
    // The last reference to the message goes on the main thread too.
    std::shared_ptr<WebKitUserMessage> shared(held.release(), GObjectUnref{});
    (void)run_on_main([shared = std::move(shared), result = std::move(result)] {
      send_reply(shared.get(), result);
    });
  });
}

// Compares addresses only and never reads through `platform`. The result is nullptr once the
// window has left the registry.
WebviewWindow* window_of(App& app, const PlatformWebview* platform) {
  for (const auto& w : app.windows) {
    if (&w->platform == platform) return w.get();
  }
  return nullptr;
}

// Captures nothing, so it can be passed as the plain function pointer HasPlugin; that is why it
// looks up the application itself.
bool has_plugin(std::string_view plugin) {
  const App* app = running_app();
  return app != nullptr && app_has_plugin(*app, plugin);
}

// Position of the arguments among the call's parameters: key 0, origin 1, command 2, arguments 3,
// document 4.
constexpr gsize kArgsChild = 3;

// A string child's bytes as sent, without its terminating NUL; empty if it
// has none. GLib would check the megabytes of an installer chunk for UTF-8
// on the way out, and the JSON reader checks every byte of the arguments
// again (valid UTF-8, no NUL), so they are taken as they are.
void raw_string(GVariant* child, const char*& text, gsize& size) {
  // A GVariant string is stored with its NUL: the text "{}" takes three bytes, so `stored` is 3
  // and `size` becomes 2.
  const auto* data = static_cast<const char*>(g_variant_get_data(child));
  const gsize stored = g_variant_get_size(child);
  if (data == nullptr || stored == 0 || data[stored - 1] != '\0') {
    text = "";
    size = 0;
    return;
  }
  text = data;
  size = stored - 1;
}

// The returned views point into the message's parameters, so the result must not be used after the
// message is gone.
InvokeMessage read_message(WebKitUserMessage* message) {
  InvokeMessage m{.name = webkit_user_message_get_name(message)};
  GVariant* params = webkit_user_message_get_parameters(message);
  // This check must come before the reads by index below, which rely on the number and types of
  // the children. On a mismatch `well_formed` stays false and the call is later refused as
  // malformed.
  if (params == nullptr || !g_variant_is_of_type(params, G_VARIANT_TYPE(wire::kInvokeType))) {
    return m;
  }
  const char* texts[4] = {};
  gsize sizes[4] = {};
  for (gsize i = 0; i < 4; ++i) {
    // Borrowed: the message keeps its parameters alive while it is handled.
    GVariant* child = g_variant_get_child_value(params, i);
    if (i == kArgsChild) {
      raw_string(child, texts[i], sizes[i]);
    } else {
      texts[i] = g_variant_get_string(child, &sizes[i]);
    }
    g_variant_unref(child);
  }
  m.well_formed = true;
  m.invoke_key = {texts[0], sizes[0]};
  m.origin = {texts[1], sizes[1]};
  m.command = {texts[2], sizes[2]};
  m.args_json = {texts[3], sizes[3]};
  GVariant* document = g_variant_get_child_value(params, 4);
  m.document = g_variant_get_uint64(document);
  g_variant_unref(document);
  return m;
}

}  // namespace

void setup_web_extension(WebKitWebContext* context, const std::string& extension_dir,
                         const std::string& invoke_key, const std::vector<std::string>& scripts) {
  // WebKit wants the directory and the initialization data set before the context loads anything,
  // since a web process receives them when it starts.
  webkit_web_context_set_web_extensions_directory(context, extension_dir.c_str());
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
  for (const auto& script : scripts) g_variant_builder_add(&builder, "s", script.c_str());
  // g_variant_new consumes the builder's contents, so the builder needs no clearing afterwards.
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new(wire::kInitDataType, invoke_key.c_str(), &builder));
}

// Returning TRUE claims the message, even when the reply is sent later through the responder.
// FALSE leaves it to the engine's default handling.
gboolean on_user_message_received(WebKitWebView*, WebKitUserMessage* message,
                                  PlatformWebview* platform) noexcept {
  App* app = running_app();
  if (app == nullptr) return FALSE;
  InvokeDecision decision = decide_invoke_message(read_message(message), app->options.invoke_key);
  // Not handled: the engine answers the sender that nobody took the call.
  if (std::holds_alternative<InvokeDrop>(decision)) return FALSE;
  if (auto* refusal = std::get_if<InvokeRefusal>(&decision)) {
    send_reply(message, std::unexpected(std::move(refusal->text)));
    return TRUE;
  }
  auto& call = std::get<InvokeCall>(decision);
  // Each window's only webview carries the window's label.
  WebviewWindow* window = window_of(*app, platform);
  // With no matching window the label is empty, and the access check judges the call with that
  // empty label.
  const std::string label = window != nullptr ? window->label : std::string();
  IpcRoute route = ipc_handle_message(call.name, call.origin, label, label,
                                      app->options.access_check, has_plugin);
  if (auto* refused = std::get_if<RouteRefused>(&route)) {
    send_reply(message, std::unexpected(std::move(refused->text)));
    return TRUE;
  }
  InvokeResponder responder = make_responder(message);
  if (auto* plugin = std::get_if<RouteToPlugin>(&route)) {
    plugin_handle(PluginCall{
        .app = *app,
        .plugin = plugin->plugin,
        .command = plugin->command,
        .args = call.args,
        .window_label = label,
        .origin = call.origin,
        .document = call.document,
        .responder = responder,
    });
    return TRUE;
  }
  // The name and origin are copied into strings because `call` only holds views into the message,
  // while the invocation may be kept until the command answers.
  const bool known = app->options.invoke_handler &&
                     app->options.invoke_handler(Invocation{.app = app,
                                                            .name = std::string(call.name),
                                                            .args = std::move(call.args),
                                                            .origin = std::string(call.origin),
                                                            .window_label = label,
                                                            .responder = responder});
  // Reached when no handler is set or the handler returns false for the name; the page then still
  // gets an answer.
  if (!known) responder.respond(std::unexpected(command_not_found_text(call.name)));
  return TRUE;
}

}  // namespace framework
