/*
 * Checks both directions of the sign-in exchange: judging replies, and building request bodies and
 * the bearer header. A reply goes through two stages. read_sso_reply looks at the status, the
 * completeness and the JSON syntax, and the functions ending in _from_reply then look for the
 * members they need. The tests of the second stage skip the first and hand over parsed literals.
 */
#include "desktop-shell/shared-signin/src/net/sso_reply.h"

#include <gtest/gtest.h>

namespace shared_signin {
namespace {

using platform::Json;

TEST(ReadSsoReply, MapsStatusesAndBodies) {
  struct Case {
    SsoResponse response;
    std::optional<NetError> error;
  };
  // The status is judged first: 401 and 403 are Refused and the other statuses outside 200 to 299
  // are Unavailable, though none of these cases has a complete body. BadReply is left for a 2xx
  // reply whose body is cut short or is not exactly one JSON value, which includes the empty body
  // of a 204. The bodies with a NUL pass their length, since a plain literal would end at the NUL.
  const Case kCases[] = {
      {{.status = 200, .body = "{}", .body_complete = true}, std::nullopt},
      {{.status = 299, .body = "[1]", .body_complete = true}, std::nullopt},
      {{.status = 201, .body = "\"any JSON value\"", .body_complete = true}, std::nullopt},
      {{.status = 401}, NetError::Refused},
      {{.status = 403}, NetError::Refused},
      {{.status = 402}, NetError::Unavailable},
      {{.status = 404}, NetError::Unavailable},
      {{.status = 500}, NetError::Unavailable},
      {{.status = 302}, NetError::Unavailable},
      {{.status = 101}, NetError::Unavailable},
      {{.status = 300}, NetError::Unavailable},
      {{.status = 204, .body = "", .body_complete = true}, NetError::BadReply},
      {{.status = 200, .body = "not json", .body_complete = true}, NetError::BadReply},
      {{.status = 200, .body = "{} x", .body_complete = true}, NetError::BadReply},
      {{.status = 200, .body = std::string("{}\0x", 4), .body_complete = true}, NetError::BadReply},
      {{.status = 200, .body = std::string("{}\0", 3), .body_complete = true}, NetError::BadReply},
      {{.status = 200, .body = "\xEF\xBB\xBF{}", .body_complete = true}, NetError::BadReply},
      {{.status = 200, .body = "{}", .body_complete = false}, NetError::BadReply},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.response.status) + " " + c.response.body);
    auto reply = read_sso_reply(c.response);
    if (c.error) {
      // Stops the test on an unexpected success, so that error() is read only from a failed reply.
      ASSERT_FALSE(reply);
      EXPECT_EQ(reply.error(), *c.error);
    } else {
      EXPECT_TRUE(reply);
    }
  }
}

TEST(TicketFromReply, NeedsAStringOfSixteenBytes) {
  struct Case {
    std::string_view body;
    std::optional<std::string> ticket;
  };
  const Case kCases[] = {
      {R"({"ticket":"0123456789abcdef"})", "0123456789abcdef"},
      {R"({"ticket":" 123456789abcde "})", " 123456789abcde "},  // used as sent
      {R"({"ticket":"0123456789abcde"})", std::nullopt},
      {R"({"ticket":"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"})",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},  // bytes, not
                                                                             // characters
      {R"({"ticket":1234567890123456789})", std::nullopt},
      {R"({"ticket":null})", std::nullopt},
      {R"({})", std::nullopt},
      {R"(["ticket"])", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.body);
    // The result is dereferenced unchecked, so each body in the table must be valid JSON, even
    // where its shape is wrong.
    auto ticket = ticket_from_reply(*platform::json_parse(c.body));
    ASSERT_EQ(ticket.has_value(), c.ticket.has_value());
    if (ticket) {
      EXPECT_EQ(*ticket, *c.ticket);
    } else {
      EXPECT_EQ(ticket.error(), NetError::BadReply);
    }
  }
}

TEST(SessionFromReply, NeedsAUserIdAndBothTokens) {
  struct Case {
    std::string_view body;
    bool ok;
  };
  // The user id must be a non-empty string. The two tokens must be present as strings but may be
  // empty, and unknown members do no harm.
  const Case kCases[] = {
      {R"({"user":{"id":"u-1"},"token":"t","refreshToken":"r"})", true},
      {R"({"user":{"id":"u-1","name":"x"},"token":"","refreshToken":"","extra":[1]})", true},
      {R"({"user":{"id":""},"token":"t","refreshToken":"r"})", false},
      {R"({"user":{"id":7},"token":"t","refreshToken":"r"})", false},
      {R"({"user":"u-1","token":"t","refreshToken":"r"})", false},
      {R"({"user":{"id":"u-1"},"token":{},"refreshToken":"r"})", false},
      {R"({"user":{"id":"u-1"},"token":"t"})", false},
      {R"({"user":{"id":"u-1"},"refreshToken":"r"})", false},
      {R"([])", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.body);
    auto session = session_from_reply(*platform::json_parse(c.body));
    EXPECT_EQ(session.has_value(), c.ok);
  }
  // The table checks only acceptance. Here the three values differ, so a mix-up of token and
  // refresh token would show.
  auto session = session_from_reply(
      *platform::json_parse(R"({"user":{"id":"u-1"},"token":"t","refreshToken":"r"})"));
  ASSERT_TRUE(session);
  EXPECT_EQ(session->user_id, "u-1");
  EXPECT_EQ(session->token, "t");
  EXPECT_EQ(session->refresh_token, "r");
}

TEST(RefreshedFromReply, AcceptsEmptyStringsButNotOtherTypes) {
  auto empty = refreshed_from_reply(*platform::json_parse(R"({"token":"","refreshToken":""})"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->refresh_token, "");
  auto both = refreshed_from_reply(*platform::json_parse(R"({"token":"a","refreshToken":"b"})"));
  ASSERT_TRUE(both);
  EXPECT_EQ(both->token, "a");
  EXPECT_EQ(both->refresh_token, "b");
  // An object in place of a string and a missing member are both refused, unlike the empty strings
  // above.
  EXPECT_FALSE(refreshed_from_reply(*platform::json_parse(R"({"token":{},"refreshToken":""})")));
  EXPECT_FALSE(refreshed_from_reply(*platform::json_parse(R"({"token":""})")));
}

TEST(RequestBodies, AreCompactWithKeysInByteOrder) {
  EXPECT_EQ(ticket_request_body(), R"({"panel":"kesu-desktop"})");
  EXPECT_EQ(client_session_body("t\"1"), R"({"ticket":"t\"1"})");
  EXPECT_EQ(refresh_body("r/1+"), R"({"refreshToken":"r/1+"})");
  // "everywhere" comes before "refreshToken" because e sorts before r. The whole text is compared,
  // so a space or another order would fail.
  EXPECT_EQ(logout_body("r1"), R"({"everywhere":true,"refreshToken":"r1"})");
  EXPECT_EQ(client_session_body("a\nb"), R"({"ticket":"a\nb"})");
}

TEST(BearerHeader, KeepsTheTokenAsItIsButRefusesControlCharacters) {
  // Two spaces follow "Bearer": the separator and the token's own first one.
  EXPECT_EQ(bearer_header(" tok "), "Authorization: Bearer  tok ");
  EXPECT_EQ(bearer_header("a\tb"), "Authorization: Bearer a\tb");
  // A line break inside the token would end the header line early. Tab is accepted above, while
  // 0x1F, 0x7F and NUL are refused; the text with the NUL needs its explicit length of 3.
  for (std::string_view bad :
       {std::string_view("a\nb"), std::string_view("a\rb"), std::string_view("a\0b", 3),
        std::string_view("a\x7f"), std::string_view("\x1f")}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(bearer_header(bad), std::nullopt);
  }
}

TEST(NetErrorWord, NamesEachKind) {
  EXPECT_EQ(net_error_word(NetError::Refused), "refused");
  EXPECT_EQ(net_error_word(NetError::Unavailable), "unavailable");
  EXPECT_EQ(net_error_word(NetError::BadReply), "bad-reply");
}

}  // namespace
}  // namespace shared_signin
