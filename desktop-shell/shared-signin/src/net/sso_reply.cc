/*
 * Turns an SsoResponse into JSON and the JSON into the values the callers need, and builds the
 * request texts. read_sso_reply comes first and sorts failures by status and completeness; the
 * *_from_reply functions then check the members of what it returns. Nothing here keeps state or
 * touches the network.
 */
#include "desktop-shell/shared-signin/src/net/sso_reply.h"

namespace shared_signin {
namespace {

using platform::Json;

// nlohmann's default object keeps its keys in a std::map, so dumping it
// writes them in byte order, as the server's signature checks expect.
std::string compact(const Json& body) { return platform::json_write(body); }

}  // namespace

std::string_view net_error_word(NetError error) {
  switch (error) {
    case NetError::Refused:
      return "refused";
    case NetError::Unavailable:
      return "unavailable";
    case NetError::BadReply:
      return "bad-reply";
  }
  // Reached only by a value that is none of the enumerators; the switch has no default, so that a
  // compiler can warn about a new one left out.
  return "unavailable";
}

// The status is judged before the body, which is filled only for 2xx. So 403 is Refused, 302 and
// 500 are Unavailable, and a 200 with a cut-off body is BadReply.
std::expected<Json, NetError> read_sso_reply(const SsoResponse& response) {
  if (response.status == 401 || response.status == 403) return std::unexpected(NetError::Refused);
  if (response.status < 200 || response.status > 299) {
    return std::unexpected(NetError::Unavailable);
  }
  if (!response.body_complete) return std::unexpected(NetError::BadReply);
  auto value = platform::json_parse(response.body);
  if (!value) return std::unexpected(NetError::BadReply);
  return std::move(*value);
}

std::expected<std::string, NetError> ticket_from_reply(const Json& reply) {
  const std::string* ticket = platform::json_string(reply, "ticket");
  // A ticket shorter than 16 bytes counts as a malformed reply, just like a missing one.
  if (ticket == nullptr || ticket->size() < 16) return std::unexpected(NetError::BadReply);
  return *ticket;
}

// The id sits inside the "user" object, the two tokens at the top level. Only the id is checked
// for being empty; empty tokens pass here.
std::expected<SsoSession, NetError> session_from_reply(const Json& reply) {
  const Json* user = platform::json_member(reply, "user");
  const std::string* id = user != nullptr ? platform::json_string(*user, "id") : nullptr;
  const std::string* token = platform::json_string(reply, "token");
  const std::string* refresh = platform::json_string(reply, "refreshToken");
  if (id == nullptr || id->empty() || token == nullptr || refresh == nullptr) {
    return std::unexpected(NetError::BadReply);
  }
  return SsoSession{.user_id = *id, .token = *token, .refresh_token = *refresh};
}

// Both members are required: a reply with a new token but no refresh token is refused whole.
std::expected<RefreshedSession, NetError> refreshed_from_reply(const Json& reply) {
  const std::string* token = platform::json_string(reply, "token");
  const std::string* refresh = platform::json_string(reply, "refreshToken");
  if (token == nullptr || refresh == nullptr) return std::unexpected(NetError::BadReply);
  return RefreshedSession{.token = *token, .refresh_token = *refresh};
}

std::string ticket_request_body() { return compact(Json{{"panel", "kesu-desktop"}}); }

std::string client_session_body(std::string_view ticket) {
  return compact(Json{{"ticket", std::string(ticket)}});
}

std::string refresh_body(std::string_view refresh_token) {
  return compact(Json{{"refreshToken", std::string(refresh_token)}});
}

std::string logout_body(std::string_view refresh_token) {
  // "everywhere" sorts before "refreshToken", so the written order is also the byte order.
  return compact(Json{{"everywhere", true}, {"refreshToken", std::string(refresh_token)}});
}

std::optional<std::string> bearer_header(std::string_view access_token) {
  for (char c : access_token) {
    // char may be signed; without the cast a byte such as 0xC3 would be negative, count as below
    // 32 and be refused. CR and LF are refused because they would end the header line early.
    auto byte = static_cast<unsigned char>(c);
    if ((byte < 32 && byte != 9) || byte == 127) return std::nullopt;
  }
  return "Authorization: Bearer " + std::string(access_token);
}

}  // namespace shared_signin
