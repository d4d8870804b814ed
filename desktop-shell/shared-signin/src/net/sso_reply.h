// What the sign-in server's replies mean, and the bodies sent to it. Plain
// functions over texts and JSON values, kept apart from the transport.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/json/json.h"

namespace shared_signin {

enum class NetError : uint8_t {
  Refused,      // 401 or 403
  Unavailable,  // no answer head, or any other status outside 200 to 299
  BadReply,     // 2xx whose body is late, unreadable, not JSON or lacks a member
};

[[nodiscard]] std::string_view net_error_word(NetError error);

struct SsoSession {
  std::string user_id;  // not empty
  std::string token;
  std::string refresh_token;
};

struct RefreshedSession {
  std::string token;
  std::string refresh_token;
};

// An answer as received: its status, and its body when the status is 2xx.
struct SsoResponse {
  long status = 0;
  std::string body{};
  bool body_complete = false;  // read to its end, in time and under the size cap
};

[[nodiscard]] std::expected<platform::Json, NetError> read_sso_reply(const SsoResponse& response);

[[nodiscard]] std::expected<std::string, NetError> ticket_from_reply(const platform::Json& reply);
[[nodiscard]] std::expected<SsoSession, NetError> session_from_reply(const platform::Json& reply);
[[nodiscard]] std::expected<RefreshedSession, NetError> refreshed_from_reply(
    const platform::Json& reply);

// Request bodies: compact JSON, keys in byte order.
[[nodiscard]] std::string ticket_request_body();
[[nodiscard]] std::string client_session_body(std::string_view ticket);
[[nodiscard]] std::string refresh_body(std::string_view refresh_token);
[[nodiscard]] std::string logout_body(std::string_view refresh_token);

// "Bearer " and the token exactly as given; nullopt when a control character
// (other than tab) would break the header.
[[nodiscard]] std::optional<std::string> bearer_header(std::string_view access_token);

}  // namespace shared_signin
