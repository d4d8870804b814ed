// The command channel's transport, seen without the engine: what one call
// message from a web process carries, and what the channel does with it
// before any access check or command runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/json/json.h"

namespace framework {

struct InvokeMessage {
  std::string_view name{};
  // The parameters have the call's type; the fields below are empty if not.
  bool well_formed = false;
  std::string_view invoke_key{};
  std::string_view origin{};
  std::string_view command{};
  std::string_view args_json{};
  std::uint64_t document = 0;
};

// Nothing runs and no answer comes: a message without this run's key, or
// from no origin the grants could admit (none, or "null": a sandboxed
// frame, a data: frame).
struct InvokeDrop {};
// Refused before the access check, with a text the page reads as the call's
// error.
struct InvokeRefusal {
  std::string text;
};
// Passed the transport's checks; the access check comes next.
struct InvokeCall {
  std::string_view origin;
  std::string_view name;
  platform::Json args;
  // The calling document, as its web process numbers it.
  std::uint64_t document = 0;
};
using InvokeDecision = std::variant<InvokeDrop, InvokeRefusal, InvokeCall>;

// `invoke_key` is this run's key; an empty key admits nothing.
[[nodiscard]] InvokeDecision decide_invoke_message(const InvokeMessage& message,
                                                   std::string_view invoke_key);

// Equal texts, compared in time that does not depend on where they differ.
[[nodiscard]] bool keys_equal(std::string_view a, std::string_view b) noexcept;

}  // namespace framework
