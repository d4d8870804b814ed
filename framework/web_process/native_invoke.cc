// One call from a page: the promise the page gets, the message to the
// window, and the answer that settles the promise.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "framework/channel/wire.h"
#include "framework/web_process/frame_channel.h"

namespace framework::web_process {
namespace {

// The text of a JSC exception, which is cleared.
std::string take_exception(JSCContext* context) {
  JSCException* exception = jsc_context_get_exception(context);
  if (exception == nullptr) return "unknown error";
  GCharPtr text(jsc_exception_to_string(exception));
  jsc_context_clear_exception(context);
  return text ? std::string(text.get()) : std::string("unknown error");
}

struct PendingCall {
  GObjectPtr<JSCValue> resolve;
  GObjectPtr<JSCValue> reject;
};

void on_executor(JSCValue* resolve, JSCValue* reject, gpointer user_data) noexcept {
  auto* pending = static_cast<PendingCall*>(user_data);
  pending->resolve.reset(JSC_VALUE(g_object_ref(resolve)));
  pending->reject.reset(JSC_VALUE(g_object_ref(reject)));
}

void call_with(JSCValue* function, JSCValue* argument) noexcept {
  if (function == nullptr) return;
  GObjectPtr<JSCValue> ignored(
      jsc_value_function_call(function, JSC_TYPE_VALUE, argument, G_TYPE_NONE));
  jsc_context_clear_exception(jsc_value_get_context(function));
}

void reject_with(const PendingCall& pending, std::string_view text) noexcept {
  if (!pending.reject) return;
  const std::string owned(text);
  GObjectPtr<JSCValue> value(
      jsc_value_new_string(jsc_value_get_context(pending.reject.get()), owned.c_str()));
  call_with(pending.reject.get(), value.get());
}

void resolve_with_json(const PendingCall& pending, const char* json) noexcept {
  if (!pending.resolve) return;
  JSCContext* context = jsc_value_get_context(pending.resolve.get());
  GObjectPtr<JSCValue> value(jsc_value_new_from_json(context, json));
  if (!value || jsc_context_get_exception(context) != nullptr) {
    jsc_context_clear_exception(context);
    reject_with(pending, "command channel failed: the answer is not JSON");
    return;
  }
  call_with(pending.resolve.get(), value.get());
}

void on_reply(GObject* source, GAsyncResult* result, gpointer user_data) noexcept {
  std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(user_data));
  GError* raw_error = nullptr;
  GObjectPtr<WebKitUserMessage> reply(
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &raw_error));
  GErrorPtr error(raw_error);
  // Not handled: the window side dropped the call without running anything
  // (no origin it could answer, or the view is gone).
  if (!reply) {
    reject_with(*pending, "command channel failed: the call was not answered");
    return;
  }
  GVariant* params = webkit_user_message_get_parameters(reply.get());
  if (std::string_view(webkit_user_message_get_name(reply.get())) != wire::kReplyMessage ||
      params == nullptr || !g_variant_is_of_type(params, G_VARIANT_TYPE(wire::kReplyType))) {
    reject_with(*pending, "command channel failed: malformed answer");
    return;
  }
  gboolean ok = FALSE;
  const char* text = nullptr;
  g_variant_get(params, "(b&s)", &ok, &text);
  if (ok) {
    resolve_with_json(*pending, text);
  } else {
    reject_with(*pending, text);
  }
}

// Called by the engine with the page's arguments; returns the call's promise.
JSCValue* on_invoke(GPtrArray* args, gpointer user_data) noexcept {
  const auto& binding = *static_cast<const Binding*>(user_data);
  JSCContext* context = jsc_context_get_current();
  auto pending = std::make_unique<PendingCall>();
  JSCValue* promise = jsc_value_new_promise(context, on_executor, pending.get());

  auto frame = current_frame(binding);
  // A function the page kept from a document its frame no longer shows
  // speaks for no one.
  WebKitWebPage* page =
      frame ? webkit_web_extension_get_page(settings().extension, binding.page_id) : nullptr;
  if (page == nullptr) {
    reject_with(*pending, "command channel: the page that made this call is gone");
    return promise;
  }
  JSCValue* name_value = args->len > 0 ? static_cast<JSCValue*>(args->pdata[0]) : nullptr;
  JSCValue* args_value = args->len > 1 ? static_cast<JSCValue*>(args->pdata[1]) : nullptr;
  if (name_value == nullptr) {
    reject_with(*pending, "command channel: no command name");
    return promise;
  }
  GCharPtr name(jsc_value_to_string(name_value));
  if (!name || jsc_context_get_exception(context) != nullptr) {
    reject_with(*pending, take_exception(context));
    return promise;
  }
  GCharPtr json;
  if (args_value == nullptr || jsc_value_is_undefined(args_value)) {
    json.reset(g_strdup("{}"));
  } else {
    json.reset(jsc_value_to_json(args_value, 0));
    if (jsc_context_get_exception(context) != nullptr) {
      reject_with(*pending, take_exception(context));
      return promise;
    }
    // Functions and the like have no JSON form; the window side refuses
    // what is not an object.
    if (!json) json.reset(g_strdup("null"));
  }
  const std::size_t json_size = std::strlen(json.get());
  if (json_size > wire::kMaxArgsBytes) {
    reject_with(*pending, wire::kArgsTooLargeText);
    return promise;
  }
  if (!g_utf8_validate(name.get(), -1, nullptr)) {
    reject_with(*pending, "command channel: the command name is not valid text");
    return promise;
  }
  char* json_text = json.release();
  GVariant* children[] = {
      g_variant_new_string(settings().invoke_key.c_str()),
      g_variant_new_string(frame->origin.c_str()),
      g_variant_new_take_string(name.release()),
      // Trusted: the engine's JSON writer gives valid UTF-8 without a NUL
      // (it escapes lone surrogates and control characters), so the
      // megabytes of an installer chunk are not checked once more here.
      g_variant_new_from_data(G_VARIANT_TYPE_STRING, json_text, json_size + 1, TRUE, g_free,
                              json_text),
      g_variant_new_uint64(frame->document),
  };
  WebKitUserMessage* message =
      webkit_user_message_new(wire::kInvokeMessage, g_variant_new_tuple(children, 5));
  webkit_web_page_send_message_to_view(page, message, nullptr, on_reply, pending.release());
  return promise;
}

void delete_binding(gpointer binding) noexcept { delete static_cast<Binding*>(binding); }

}  // namespace

GObjectPtr<JSCValue> make_invoke_function(JSCContext* context, Binding binding) {
  return GObjectPtr<JSCValue>(jsc_value_new_function_variadic(
      context, "invoke", G_CALLBACK(on_invoke), new Binding(std::move(binding)), delete_binding,
      JSC_TYPE_VALUE));
}

}  // namespace framework::web_process
