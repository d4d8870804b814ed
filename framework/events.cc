/*
 * Delivers a named event to listening pages and to native handlers. An emit call holds the payload
 * both as text and as a parsed value, checks the name, then moves to the main thread: at once when
 * already there, otherwise through a queued job. There each matching webview with listening
 * documents gets one message, and the native handlers run after that. The handler table and its id
 * counter sit in App without a lock, so this code touches them on the main thread.
 */
#include "framework/events.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/app_internal.h"
#include "framework/channel/wire.h"
#include "framework/main_thread.h"
#include "framework/webview_window_internal.h"

namespace framework {
namespace {

// What one event carries: the text pages receive, and the value native
// listeners receive.
struct Payload {
  std::string text;
  platform::Json value;
};

// Main thread. `only` empty: every webview.
void deliver(std::string name, const Payload& payload, const std::string& only) {
  App* app = running_app();
  if (app == nullptr) return;
  // The name and payload go once for every view; each message takes a
  // reference.
  GVariant* name_value = nullptr;
  GVariant* payload_value = nullptr;
  for (const auto& w : app->windows) {
    if (!only.empty() && w->label != only) continue;
    const std::vector<std::uint64_t> documents =
        page_listeners_documents(w->platform.page_listeners, name);
    // A view where no document listens gets no message, and the shared variants are built at the
    // first view that needs them.
    if (documents.empty()) continue;
    if (name_value == nullptr) {
      // Sinking gives this function its own reference. A floating value would be taken over by the
      // first message's tuple and could be gone by the second view.
      name_value = g_variant_ref_sink(g_variant_new_string(name.c_str()));
      payload_value = g_variant_ref_sink(g_variant_new_string(payload.text.c_str()));
    }
    GVariant* children[] = {
        g_variant_new_fixed_array(G_VARIANT_TYPE_UINT64, documents.data(), documents.size(),
                                  sizeof(std::uint64_t)),
        name_value,
        payload_value,
    };
    // The web process gives it to its main frame only, and only while that
    // shows a document that listens: sub-frames never see an event's data.
    webkit_web_view_send_message_to_page(
        w->platform.view,
        webkit_user_message_new(wire::kEventMessage, g_variant_new_tuple(children, 3)), nullptr,
        nullptr, nullptr);
  }
  if (name_value != nullptr) {
    g_variant_unref(name_value);
    g_variant_unref(payload_value);
  }
  // A handler may add or remove listeners; call a copy.
  std::vector<EventHandler> handlers;
  for (const auto& [id, entry] : app->event_listeners) {
    if (entry.first == name) handlers.push_back(entry.second);
  }
  // A copied handler still runs if an earlier one removes it during this event; one added
  // meanwhile waits for the next event.
  for (const auto& handler : handlers) handler(name, payload.value);
}

std::expected<void, std::string> emit(std::string_view label, std::string_view name,
                                      Payload payload) {
  if (!is_valid_event_name(name)) return std::unexpected(invalid_event_name_text(name));
  // On the main thread the handlers have run when this returns. Elsewhere, success means only that
  // the job was queued.
  if (is_main_thread()) {
    deliver(std::string(name), payload, std::string(label));
    return {};
  }
  // The job owns its strings, because the caller's views may dangle by the time it runs.
  const bool queued = run_on_main([name = std::string(name), payload = std::move(payload),
                                   label = std::string(label)] { deliver(name, payload, label); });
  if (!queued) return std::unexpected("event loop is not running");
  return {};
}

}  // namespace

bool is_valid_event_name(std::string_view name) noexcept {
  if (name.empty()) return false;
  // Bytes are tested as ASCII: `a/b:1` passes, while a space, an accented letter or a NUL fails,
  // so c_str() in deliver passes the whole name.
  for (char c : name) {
    const bool ok = g_ascii_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string invalid_event_name_text(std::string_view name) {
  return "invalid event name `" + std::string(name) +
         "`: only letters, digits, `-`, `/`, `:` and `_` are allowed";
}

std::expected<EventListenerId, std::string> event_listen(App& app, std::string_view name,
                                                         EventHandler handler) {
  assert_main_thread();
  if (!is_valid_event_name(name)) return std::unexpected(invalid_event_name_text(name));
  const EventListenerId id = app.next_event_listener++;
  app.event_listeners.emplace(id, std::pair(std::string(name), std::move(handler)));
  return id;
}

void event_unlisten(App& app, EventListenerId id) {
  assert_main_thread();
  app.event_listeners.erase(id);
}

std::expected<void, std::string> event_emit_all(std::string_view name, platform::Json payload) {
  // The text must be written before the payload is moved from.
  std::string text = platform::json_write(payload);
  return emit({}, name, Payload{std::move(text), std::move(payload)});
}

std::expected<void, std::string> event_emit_all_json_text(std::string_view name,
                                                          std::string payload_json) {
  std::optional<platform::Json> value = platform::json_parse(payload_json);
  if (!value) return std::unexpected("an event's payload must be JSON text");
  return emit({}, name, Payload{std::move(payload_json), std::move(*value)});
}

std::expected<void, std::string> event_emit_to(std::string_view label, std::string_view name,
                                               platform::Json payload) {
  // An empty label means every webview further down, so letting it through would turn a targeted
  // event into a broadcast.
  if (label.empty()) return std::unexpected("an event needs a target label");
  std::string text = platform::json_write(payload);
  return emit(label, name, Payload{std::move(text), std::move(payload)});
}

}  // namespace framework
