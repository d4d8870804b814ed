// Named events with a JSON payload, to pages and to native listeners.
// GTK-free.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "platform/json/json.h"

namespace framework {

class App;

// Letters, digits, "-", "/", ":" and "_", at least one: "orvel://update-progress".
[[nodiscard]] bool is_valid_event_name(std::string_view name) noexcept;
[[nodiscard]] std::string invalid_event_name_text(std::string_view name);

using EventHandler = std::function<void(std::string_view name, const platform::Json& payload)>;
using EventListenerId = std::uint64_t;

// Main thread only. A native listener of the event `name`, until removed.
[[nodiscard]] std::expected<EventListenerId, std::string> event_listen(App& app,
                                                                       std::string_view name,
                                                                       EventHandler handler);
void event_unlisten(App& app, EventListenerId id);

// From any thread: delivers the event to the native listeners and to the
// listeners of the main frame of every webview whose page listens to it.
// Fails on an invalid name, or when no event loop runs.
[[nodiscard]] std::expected<void, std::string> event_emit_all(std::string_view name,
                                                              platform::Json payload);
// The same, with a payload already written as JSON text: pages receive it
// exactly as written, where a platform::Json payload would reach them with
// its object keys sorted. Native listeners get it parsed. Fails as above, and
// on a text that is no JSON.
[[nodiscard]] std::expected<void, std::string> event_emit_all_json_text(std::string_view name,
                                                                        std::string payload_json);
// The same, to the webview with that label only (native listeners hear it
// too).
[[nodiscard]] std::expected<void, std::string> event_emit_to(std::string_view label,
                                                             std::string_view name,
                                                             platform::Json payload);

}  // namespace framework
