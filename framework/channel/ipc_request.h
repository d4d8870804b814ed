// The command channel's transport, seen without the engine: what a request
// to the channel's scheme carries, and what the channel does with it before
// any access check or command runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/json/json.h"

namespace framework {

// Pages call commands with a fetch POST to this scheme. It is registered as
// secure (else https pages block it as mixed content) and CORS-enabled.
inline constexpr std::string_view kIpcScheme = "lerimont-ipc";
// The address a call goes to: the command name follows, percent-encoded, as
// the query. Not in the path: the engine's URL parser folds path segments
// "." and ".." (also written "%2e"), which would change such a name.
inline constexpr std::string_view kIpcInvokeAddress = "lerimont-ipc://localhost/invoke?";
inline constexpr std::string_view kInvokeKeyHeader = "X-Lerimont-Invoke-Key";
// Large enough for the installer chunks of an update, small enough that a
// page cannot make us buffer without bound.
inline constexpr std::size_t kMaxIpcBodyBytes = std::size_t{64} << 20;

struct IpcRequest {
  std::string_view method;
  std::string_view uri;
  std::optional<std::string_view> invoke_key;  // the key header, if sent
  std::optional<std::string_view> origin;      // the Origin header, if sent
  std::string_view body;
  // The body was longer than kMaxIpcBodyBytes (and `body` holds only its start).
  bool body_too_large = false;
};

// Nothing runs and the request gets no answer body: a request without this
// run's key, or from no origin we could answer (none, or "null": a
// sandboxed frame, a page shown from a string).
struct IpcDrop {};
// A CORS preflight from an answerable origin: allow the method and headers,
// run nothing.
struct IpcPreflight {
  std::string origin;
};
// Refused before the access check, with a text the page reads as the call's
// error.
struct IpcRefusal {
  std::string origin;
  std::string text;
};
// Passed the transport's checks; the access check comes next.
struct IpcCall {
  std::string origin;
  std::string name;
  platform::Json args;
};
using IpcDecision = std::variant<IpcDrop, IpcPreflight, IpcRefusal, IpcCall>;

// Decides what becomes of one request. `invoke_key` is this run's key; an
// empty key admits nothing.
[[nodiscard]] IpcDecision decide_ipc_request(const IpcRequest& request,
                                             std::string_view invoke_key);

// The command name from the query of a channel address, percent-decoded
// byte for byte: no case folding, no trimming, "+" stays "+". nullopt when
// the address has no query or a "%" is not followed by two hex digits.
[[nodiscard]] std::optional<std::string> decode_command_name(std::string_view uri);

// Equal texts, compared in time that does not depend on where they differ.
[[nodiscard]] bool keys_equal(std::string_view a, std::string_view b) noexcept;

}  // namespace framework
