#include "framework/channel/invoke_message.h"

#include <utility>

#include "framework/channel/call_args.h"
#include "framework/channel/wire.h"

namespace framework {

bool keys_equal(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

InvokeDecision decide_invoke_message(const InvokeMessage& message, std::string_view invoke_key) {
  if (message.name != wire::kInvokeMessage || !message.well_formed) {
    return InvokeRefusal{"command channel: malformed call"};
  }
  // Refuse before anything runs, and say nothing to a sender without the key.
  if (invoke_key.empty() || !keys_equal(message.invoke_key, invoke_key)) return InvokeDrop{};
  // Without an origin there is nothing the grants could admit.
  if (message.origin.empty() || message.origin == "null") return InvokeDrop{};
  if (message.args_json.size() > wire::kMaxArgsBytes) {
    return InvokeRefusal{std::string(wire::kArgsTooLargeText)};
  }
  auto args = parse_call_args(message.args_json);
  if (!args) return InvokeRefusal{std::move(args.error())};
  return InvokeCall{message.origin, message.command, std::move(*args), message.document};
}

}  // namespace framework
