// The shell's web process extension: every frame's page-side interface gets
// a native invoke bound to that frame, calls travel as user messages to the
// window, and events come back the same way.
#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "framework/channel/wire.h"
#include "framework/web_process/frame_channel.h"

namespace framework::web_process {
namespace {

struct PageState {
  std::weak_ptr<FrameState> main_frame;
};

GQuark frame_quark() {
  static const GQuark quark = g_quark_from_static_string("lerimont-frame-channel");
  return quark;
}

GQuark page_quark() {
  static const GQuark quark = g_quark_from_static_string("lerimont-page-channel");
  return quark;
}

template <typename T>
void delete_qdata(gpointer p) noexcept {
  delete static_cast<T*>(p);
}

// Kept on the frame's own object, so it goes when the engine drops the frame.
std::shared_ptr<FrameState> frame_state(WebKitFrame* frame) {
  auto* held =
      static_cast<std::shared_ptr<FrameState>*>(g_object_get_qdata(G_OBJECT(frame), frame_quark()));
  if (held == nullptr) {
    held = new std::shared_ptr<FrameState>(std::make_shared<FrameState>());
    g_object_set_qdata_full(G_OBJECT(frame), frame_quark(), held,
                            delete_qdata<std::shared_ptr<FrameState>>);
  }
  return *held;
}

PageState& page_state(WebKitWebPage* page) {
  auto* state = static_cast<PageState*>(g_object_get_qdata(G_OBJECT(page), page_quark()));
  if (state == nullptr) {
    state = new PageState();
    g_object_set_qdata_full(G_OBJECT(page), page_quark(), state, delete_qdata<PageState>);
  }
  return *state;
}

void report_exception(JSCContext* context, const char* what) {
  JSCException* exception = jsc_context_get_exception(context);
  if (exception == nullptr) return;
  GCharPtr text(jsc_exception_report(exception));
  std::fprintf(stderr, "web extension: %s: %s\n", what, text ? text.get() : "?");
  jsc_context_clear_exception(context);
}

// Read in our own world: no page script can change what self.origin says
// there (its getters, prototypes and globals are not the page's).
std::string read_origin(WebKitFrame* frame) {
  GObjectPtr<JSCContext> context(
      webkit_frame_get_js_context_for_script_world(frame, settings().origin_world.get()));
  if (!context) return {};
  GObjectPtr<JSCValue> value(jsc_context_evaluate(context.get(), "self.origin", -1));
  if (jsc_context_get_exception(context.get()) != nullptr) {
    jsc_context_clear_exception(context.get());
    return {};
  }
  if (!value || !jsc_value_is_string(value.get())) return {};
  GCharPtr text(jsc_value_to_string(value.get()));
  return text ? std::string(text.get()) : std::string();
}

// Counted from a random start: a window's next page may run in another web
// process, whose documents must not carry the numbers of this one's. Zero
// is no document.
std::uint64_t next_document() {
  static std::uint64_t next = (std::uint64_t{g_random_int()} << 32) | g_random_int();
  if (++next == 0) ++next;
  return next;
}

bool same_object(JSCWeakValue* weak, JSCValue* value) {
  if (weak == nullptr) return false;
  GObjectPtr<JSCValue> held(jsc_weak_value_get_value(weak));
  return held.get() == value;
}

// channel.events(deliver): the page-side script's event function for this
// document.
JSCValue* on_events(GPtrArray* args, gpointer user_data) noexcept {
  const auto& binding = *static_cast<const Binding*>(user_data);
  JSCContext* context = jsc_context_get_current();
  auto frame = current_frame(binding);
  if (frame && args->len > 0 && jsc_value_is_function(static_cast<JSCValue*>(args->pdata[0]))) {
    frame->deliver.reset(JSC_VALUE(g_object_ref(args->pdata[0])));
  }
  return jsc_value_new_undefined(context);
}

void delete_binding(gpointer binding) noexcept { delete static_cast<Binding*>(binding); }

GObjectPtr<JSCValue> make_channel(JSCContext* context, const Binding& binding) {
  GObjectPtr<JSCValue> channel(jsc_value_new_object(context, nullptr, nullptr));
  GObjectPtr<JSCValue> invoke = make_invoke_function(context, binding);
  GObjectPtr<JSCValue> events(
      jsc_value_new_function_variadic(context, "events", G_CALLBACK(on_events),
                                      new Binding(binding), delete_binding, JSC_TYPE_VALUE));
  // Defined, not assigned: a setter on a prototype never sees them. Writable,
  // so that an earlier global script may wrap them for a later one.
  const auto flags = JSC_VALUE_PROPERTY_WRITABLE;
  jsc_value_object_define_property_data(channel.get(), "invoke", flags, invoke.get());
  jsc_value_object_define_property_data(channel.get(), "events", flags, events.get());
  return channel;
}

void run_global_scripts(JSCContext* context, JSCValue* channel) {
  for (const auto& script : settings().wrapped_scripts) {
    GObjectPtr<JSCValue> function(jsc_context_evaluate_with_source_uri(
        context, script.c_str(), static_cast<gssize>(script.size()), "lerimont:global-script", 1));
    if (jsc_context_get_exception(context) != nullptr || !function ||
        !jsc_value_is_function(function.get())) {
      report_exception(context, "a global script does not compile");
      continue;
    }
    GObjectPtr<JSCValue> ignored(
        jsc_value_function_call(function.get(), JSC_TYPE_VALUE, channel, G_TYPE_NONE));
    report_exception(context, "a global script failed");
  }
}

// Runs for every frame's page world before any of the document's scripts.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer) noexcept {
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
  if (!context) return;
  GObjectPtr<JSCValue> global(jsc_context_get_global_object(context.get()));
  auto state = frame_state(frame);
  const bool reused = same_object(state->global.get(), global.get());
  state->origin = read_origin(frame);
  if (!reused) {
    ++state->generation;
    state->global.reset(jsc_weak_value_new(global.get()));
    state->deliver.reset();
    state->document = next_document();
  }
  if (webkit_frame_is_main_frame(frame)) page_state(page).main_frame = state;
  const Binding binding{
      .frame = state, .generation = state->generation, .page_id = webkit_web_page_get_id(page)};
  GObjectPtr<JSCValue> channel = make_channel(context.get(), binding);
  run_global_scripts(context.get(), channel.get());
}

// An event for the main frame's listeners.
gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) noexcept {
  if (std::string_view(webkit_user_message_get_name(message)) != wire::kEventMessage) return FALSE;
  GVariant* params = webkit_user_message_get_parameters(message);
  if (params == nullptr || !g_variant_is_of_type(params, G_VARIANT_TYPE(wire::kEventType))) {
    return TRUE;
  }
  auto frame = page_state(page).main_frame.lock();
  if (!frame || !frame->deliver) return TRUE;
  GVariant* documents = nullptr;
  const char* name = nullptr;
  const char* payload_json = nullptr;
  g_variant_get(params, "(@at&s&s)", &documents, &name, &payload_json);
  gsize count = 0;
  const auto* listening =
      static_cast<const guint64*>(g_variant_get_fixed_array(documents, &count, sizeof(guint64)));
  const bool listens =
      std::find(listening, listening + count, frame->document) != listening + count;
  g_variant_unref(documents);
  if (!listens) return TRUE;
  JSCContext* context = jsc_value_get_context(frame->deliver.get());
  GObjectPtr<JSCValue> payload(jsc_value_new_from_json(context, payload_json));
  if (!payload || jsc_context_get_exception(context) != nullptr) {
    jsc_context_clear_exception(context);
    return TRUE;
  }
  GObjectPtr<JSCValue> event_name(jsc_value_new_string(context, name));
  GObjectPtr<JSCValue> ignored(jsc_value_function_call(frame->deliver.get(), JSC_TYPE_VALUE,
                                                       event_name.get(), JSC_TYPE_VALUE,
                                                       payload.get(), G_TYPE_NONE));
  report_exception(context, "event delivery failed");
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) noexcept {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
}

}  // namespace

Settings& settings() {
  static Settings instance;
  return instance;
}

std::shared_ptr<FrameState> current_frame(const Binding& binding) {
  auto frame = binding.frame.lock();
  if (!frame || frame->generation != binding.generation) return nullptr;
  return frame;
}

}  // namespace framework::web_process

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* user_data) {
  using framework::web_process::settings;
  auto* data = const_cast<GVariant*>(user_data);
  // Without this run's key no call could pass: leave the pages without a
  // channel rather than with one that cannot work.
  if (data == nullptr ||
      !g_variant_is_of_type(data, G_VARIANT_TYPE(framework::wire::kInitDataType))) {
    std::fprintf(stderr, "web extension: no initialization data; pages get no command channel\n");
    return;
  }
  auto& s = settings();
  s.extension = extension;
  const char* key = nullptr;
  GVariantIter* scripts = nullptr;
  g_variant_get(data, "(&sas)", &key, &scripts);
  s.invoke_key = key;
  const char* script = nullptr;
  while (g_variant_iter_loop(scripts, "&s", &script)) {
    // A line break before the closing brace: a script may end in a line
    // comment.
    s.wrapped_scripts.push_back(std::string("(function (channel) {\n") + script + "\n})");
  }
  g_variant_iter_free(scripts);
  s.origin_world.reset(webkit_script_world_new());
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(framework::web_process::on_window_object_cleared), nullptr);
  g_signal_connect(extension, "page-created", G_CALLBACK(framework::web_process::on_page_created),
                   nullptr);
}
