// The four sign-in calls against the sandbox's HTTPS server.
#include <gtest/gtest.h>

#include <chrono>

#include "desktop-shell/shared-signin/src/net/sso_client.h"
#include "tests/e2e/signin/connect_proxy.h"
#include "tests/e2e/signin/server_test.h"

namespace shared_signin {
namespace {

using namespace std::chrono_literals;
using e2e::ScriptedResponse;
using signin_test::json_reply;
using Clock = std::chrono::steady_clock;

// Runs the ticket, session, refresh and logout calls against a scripted local server. A test sets
// the reply for a path, calls through the shared client_, and checks the result, the time taken or
// the requests the server logged. Failures fall into three kinds: Refused for 401 and 403,
// BadReply for a successful status whose body is unusable, and Unavailable for other statuses and
// for failures before a response head arrives. Standard error is captured from SetUp to TearDown
// and searched for the secrets used.
constexpr const char* kTicketPath = "/api/sso/ticket";
constexpr const char* kSessionPath = "/api/sso/client-session";
constexpr const char* kRefreshPath = "/api/auth/refresh";
constexpr const char* kLogoutPath = "/api/auth/logout";
// The same text as in kTicketReply, because tests script that reply and compare the result with
// this. Its 17 characters clear the 16-character minimum that RepliesMustCarryTheirMembers checks.
constexpr const char* kTicket = "ticket-0123456789";
constexpr const char* kTicketReply = R"({"ticket":"ticket-0123456789"})";

// client_ is built with the fixture object, before SetUp starts the server, so it cannot take its
// origin from server_. The two have to agree through the client's own settings.
class SsoCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = signin_test::start_server();
    ASSERT_TRUE(server_);
    ::testing::internal::CaptureStderr();
  }
  void TearDown() override {
    // Nothing the calls handle may show up in the output.
    std::string err = ::testing::internal::GetCapturedStderr();
    // Beginnings of the secrets rather than whole values, so a shortened secret in the output is
    // found too.
    for (const char* secret : {"access-secret", "ticket-0123", "rt-secret", "user-secret"}) {
      EXPECT_EQ(err.find(secret), std::string::npos) << secret << " printed: " << err;
    }
  }

  struct TimedTicket {
    std::expected<std::string, NetError> ticket;
    Clock::duration took;
  };
  // Scripts the ticket reply and times one call. The second clock reading comes after
  // request_ticket has returned, so took covers connecting, head and body together.
  TimedTicket ticket_after(const ScriptedResponse& response) {
    server_->script(kTicketPath, response);
    auto start = Clock::now();
    auto ticket = request_ticket(client_, "access-secret");
    return {std::move(ticket), Clock::now() - start};
  }

  // A server that answers the ticket call but must never be spoken to.
  void expect_refused_before_http(int port, e2e::Tls tls) {
    e2e::ServerOptions options;
    options.port = port;
    options.tls = tls;
    auto other = signin_test::start_server(options);
    ASSERT_TRUE(other);
    // A good reply is waiting, so a client that did get through would return a ticket and fail the
    // test. The refusal can then only come from the connection itself.
    other->script(kTicketPath, json_reply(200, kTicketReply));
    client_.origin = other->origin();
    auto ticket = request_ticket(client_, "access-secret");
    ASSERT_FALSE(ticket);
    EXPECT_EQ(ticket.error(), NetError::Unavailable);
    // An empty log shows that the token never went out in a request, which the error alone would
    // not prove.
    EXPECT_TRUE(other->requests().empty());
  }

  std::unique_ptr<e2e::TestServer> server_;
  SsoClient client_ = sso_client();
};

TEST_F(SsoCalls, TheClientTakesItsOwnSettings) {
  EXPECT_FALSE(client_.fallback());
  EXPECT_EQ(client_.origin, server_->origin());
}

TEST_F(SsoCalls, EachRequestIsAnExactJsonPost) {
  server_->script(kTicketPath, json_reply(200, kTicketReply));
  server_->script(
      kSessionPath,
      json_reply(200, R"({"user":{"id":"user-secret"},"token":"t","refreshToken":"r"})"));
  server_->script(kRefreshPath, json_reply(200, R"({"token":"t","refreshToken":"r"})"));
  server_->script(kLogoutPath, json_reply(200, "{}"));

  ASSERT_TRUE(request_ticket(client_, "access-secret"));
  ASSERT_TRUE(create_client_session(client_, kTicket));
  // Slash, plus and equals sign are characters that some encoders escape. The bodies expected
  // below hold them unchanged.
  ASSERT_TRUE(refresh_session(client_, "rt-secret/+="));
  post_logout(client_, "rt-secret/+=");

  struct Expected {
    const char* path;
    const char* body;
    // Empty means that the header must be absent: only the ticket call carries the access token.
    std::optional<std::string> authorization;
  };
  const Expected kExpected[] = {
      {kTicketPath, R"({"panel":"kesu-desktop"})", "Bearer access-secret"},
      {kSessionPath, R"({"ticket":"ticket-0123456789"})", std::nullopt},
      {kRefreshPath, R"({"refreshToken":"rt-secret/+="})", std::nullopt},
      {kLogoutPath, R"({"everywhere":true,"refreshToken":"rt-secret/+="})", std::nullopt},
  };
  auto requests = server_->requests();
  // Has to stop the test on a mismatch, because the loop indexes both lists with i. It also relies
  // on the table being in the order of the calls above.
  ASSERT_EQ(requests.size(), std::size(kExpected));
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(kExpected[i].path);
    EXPECT_EQ(requests[i].method, "POST");
    EXPECT_EQ(requests[i].path, kExpected[i].path);
    EXPECT_EQ(requests[i].body, kExpected[i].body);
    EXPECT_EQ(requests[i].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[i].header("User-Agent"), "OrvelDesktop-Signin/0.1.0");
    EXPECT_EQ(requests[i].header("Authorization"), kExpected[i].authorization);
  }
}

TEST_F(SsoCalls, TheAccessTokenGoesOutWithItsBlanks) {
  server_->script(kTicketPath, json_reply(200, kTicketReply));
  ASSERT_TRUE(request_ticket(client_, "  access-secret"));
  auto requests = server_->requests_to(kTicketPath);
  ASSERT_EQ(requests.size(), 1u);
  // Three blanks: one that follows the word Bearer and two from the token, which is not trimmed.
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer   access-secret");
}

TEST_F(SsoCalls, ATokenThatCannotFormAHeaderIsNotSent) {
  server_->script(kTicketPath, json_reply(200, kTicketReply));
  // A line break would end the header and turn the rest into a header of its own. The call must
  // fail before it sends anything, and it reports this as Unavailable.
  auto ticket = request_ticket(client_, "access-secret\nX-Injected: 1");
  ASSERT_FALSE(ticket);
  EXPECT_EQ(ticket.error(), NetError::Unavailable);
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(SsoCalls, StatusClassesMapToTheirErrors) {
  struct Case {
    int status;
    std::optional<NetError> error;
  };
  // 204 is a success status, so it passes the status check and fails only on its empty body. 402
  // and 404 show that the other 4xx codes listed do not count as a refusal.
  const Case kCases[] = {
      {200, std::nullopt},          {201, std::nullopt},          {401, NetError::Refused},
      {403, NetError::Refused},     {402, NetError::Unavailable}, {404, NetError::Unavailable},
      {500, NetError::Unavailable}, {503, NetError::Unavailable}, {302, NetError::Unavailable},
      {204, NetError::BadReply},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status);
    // Apart from 204, the error statuses carry a valid ticket too, so the test shows that the
    // status decides before the body is considered.
    ScriptedResponse response = json_reply(c.status, c.status == 204 ? "" : kTicketReply);
    if (c.status == 302) response.headers = {{"Location", "/elsewhere"}};
    server_->script(kTicketPath, response);
    auto ticket = request_ticket(client_, "access-secret");
    if (c.error) {
      ASSERT_FALSE(ticket);
      EXPECT_EQ(ticket.error(), *c.error);
    } else {
      ASSERT_TRUE(ticket);
      EXPECT_EQ(*ticket, kTicket);
    }
  }
  EXPECT_TRUE(server_->requests_to("/elsewhere").empty()) << "a redirect was followed";
}

TEST_F(SsoCalls, RepliesMustCarryTheirMembers) {
  struct Case {
    const char* path;
    const char* body;
    bool ok;
  };
  // The first two rows mark the limit: 16 characters pass, 15 do not. The number has 20 digits, so
  // it fails for its type and not for its length. Empty tokens and unknown members are accepted in
  // session replies, but an empty user id is not.
  const Case kCases[] = {
      {kTicketPath, R"({"ticket":"0123456789abcdef"})", true},
      {kTicketPath, R"({"ticket":"0123456789abcde"})", false},
      {kTicketPath, R"({"ticket":12345678901234567890})", false},
      {kTicketPath, "not json", false},
      {kTicketPath, R"(["ticket"])", false},
      {kSessionPath, R"({"user":{"id":"u"},"token":"","refreshToken":"","x":1})", true},
      {kSessionPath, R"({"user":{"id":7},"token":"t","refreshToken":"r"})", false},
      {kSessionPath, R"({"user":{"id":""},"token":"t","refreshToken":"r"})", false},
      {kSessionPath, R"({"user":"u","token":"t","refreshToken":"r"})", false},
      {kRefreshPath, R"({"token":"t","refreshToken":""})", true},
      {kRefreshPath, R"({"token":{},"refreshToken":"r"})", false},
      {kRefreshPath, R"({"token":"t"})", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    server_->script(c.path, json_reply(200, c.body));
    // The calls return different result types, so only the error is carried out of the branches.
    // Empty stands for success.
    std::optional<NetError> error;
    if (std::string_view(c.path) == kTicketPath) {
      auto result = request_ticket(client_, "access-secret");
      if (!result) error = result.error();
    } else if (std::string_view(c.path) == kSessionPath) {
      auto result = create_client_session(client_, kTicket);
      if (!result) error = result.error();
    } else {
      auto result = refresh_session(client_, "rt-secret");
      if (!result) error = result.error();
    }
    if (c.ok) {
      EXPECT_EQ(error, std::nullopt);
    } else {
      EXPECT_EQ(error, NetError::BadReply);
    }
  }
}

TEST_F(SsoCalls, TheTicketIsUsedExactlyAsSent) {
  // Exactly 16 characters with the outer blanks. Trimming would leave 14, below the minimum, so it
  // would show up as a failure or as a changed ticket.
  server_->script(kTicketPath, json_reply(200, R"({"ticket":" ticket 0123456 "})"));
  auto ticket = request_ticket(client_, "access-secret");
  ASSERT_TRUE(ticket);
  EXPECT_EQ(*ticket, " ticket 0123456 ");
}

TEST_F(SsoCalls, ALateHeadIsUnavailableAfterEightSeconds) {
  ScriptedResponse response = json_reply(200, kTicketReply);
  // The server would answer after 12 seconds, so a return between 8 and 9 can only come from the
  // client's limit.
  response.head_delay = 12s;
  auto [ticket, took] = ticket_after(response);
  ASSERT_FALSE(ticket);
  EXPECT_EQ(ticket.error(), NetError::Unavailable);
  EXPECT_GE(took, 8s);
  EXPECT_LT(took, 9s);
}

TEST_F(SsoCalls, ALateBodyIsABadReplyAfterAFreshEightSeconds) {
  ScriptedResponse response = json_reply(200, kTicketReply);
  // The head takes 4 seconds and the body's own limit adds 8, which makes 12. One limit for the
  // whole call would have ended it at 8. The error is BadReply because a good head had already
  // arrived.
  response.head_delay = 4s;
  response.body_delay = 12s;
  auto [ticket, took] = ticket_after(response);
  ASSERT_FALSE(ticket);
  EXPECT_EQ(ticket.error(), NetError::BadReply);
  EXPECT_GE(took, 12s);
  EXPECT_LT(took, 13s);
}

TEST_F(SsoCalls, ASlowHeadAndASlowBodyEachWithinTheirLimitPass) {
  ScriptedResponse response = json_reply(200, kTicketReply);
  // Together 10 seconds, more than one limit of 8 would allow, yet each part stays within its own.
  response.head_delay = 5s;
  response.body_delay = 5s;
  EXPECT_TRUE(ticket_after(response).ticket) << "the body's limit must start with the body";
}

TEST_F(SsoCalls, AnEndlessBodyIsCutAtTheCap) {
  ScriptedResponse response = json_reply(200, "{\"ticket\":\"ticket-0123456789\"");
  // The object is never closed and the data never ends, so only the size cap or the time limit can
  // stop the read. The bound of 5 seconds lies below the 8-second body limit and tells the two
  // apart.
  response.endless = true;
  response.piece_bytes = 64 * 1024;
  server_->script(kTicketPath, response);
  auto start = Clock::now();
  auto ticket = request_ticket(client_, "access-secret");
  ASSERT_FALSE(ticket);
  EXPECT_EQ(ticket.error(), NetError::BadReply);
  EXPECT_LT(Clock::now() - start, 5s) << "cut by the time limit, not by the size cap";
}

TEST_F(SsoCalls, ABodyJustUnderTheCapIsRead) {
  std::string body = R"({"ticket":"ticket-0123456789","pad":")";
  // The opening is 37 bytes and the closing quote and brace are 2, so the padding is the cap less
  // 39. The body is then exactly kSsoBodyCap long, which shows that the cap itself is still
  // accepted.
  body += std::string(kSsoBodyCap - body.size() - 2, 'x') + "\"}";
  ASSERT_EQ(body.size(), kSsoBodyCap);
  server_->script(kTicketPath, json_reply(200, body));
  EXPECT_TRUE(request_ticket(client_, "access-secret"));
}

TEST_F(SsoCalls, AnUntrustedCertificateIsRefused) {
  expect_refused_before_http(8443, e2e::Tls::Untrusted);
}

TEST_F(SsoCalls, PlainHttpIsNeverSpoken) { expect_refused_before_http(8080, e2e::Tls::None); }

TEST_F(SsoCalls, NoServerIsUnavailableAtOnce) {
  server_->stop();
  auto start = Clock::now();
  auto ticket = request_ticket(client_, "access-secret");
  ASSERT_FALSE(ticket);
  EXPECT_EQ(ticket.error(), NetError::Unavailable);
  // A closed port is reported at once, so the call must not sit out its 8-second limit.
  EXPECT_LT(Clock::now() - start, 2s);
  post_logout(client_, "rt-secret");  // ignored without a word
}

TEST_F(SsoCalls, OneClientServesSeveralCallsInTurn) {
  server_->script(kRefreshPath, json_reply(200, R"({"token":"a1","refreshToken":"r1"})"));
  server_->script(kTicketPath, json_reply(200, kTicketReply));
  auto refreshed = refresh_session(client_, "rt-secret");
  ASSERT_TRUE(refreshed);
  EXPECT_EQ(refreshed->token, "a1");
  EXPECT_EQ(refreshed->refresh_token, "r1");
  EXPECT_TRUE(request_ticket(client_, refreshed->token));
  // A failure between two good calls on the same client: no state from the 500 may leak into the
  // next call.
  server_->script(kTicketPath, json_reply(500, "{}"));
  EXPECT_FALSE(request_ticket(client_, refreshed->token));
  server_->script(kTicketPath, json_reply(200, kTicketReply));
  EXPECT_TRUE(request_ticket(client_, refreshed->token)) << "a failed call spoilt the client";
}

// Behind a user's HTTPS proxy (libcurl takes it from the environment) the
// proxy's own answer to CONNECT is not the sign-in server's answer.
TEST_F(SsoCalls, CallsGoThroughAnHttpsProxy) {
  signin_test::ConnectProxy proxy;
  ASSERT_NE(proxy.port(), 0);
  std::string address = "http://127.0.0.1:" + std::to_string(proxy.port());
  // Set after client_ was built, so the proxy has to be picked up when the call is made.
  ASSERT_EQ(setenv("https_proxy", address.c_str(), 1), 0);
  // Either spelling could exempt the server's host from proxying, and the call would then bypass
  // the proxy.
  ASSERT_EQ(unsetenv("no_proxy"), 0);
  ASSERT_EQ(unsetenv("NO_PROXY"), 0);
  server_->script(kTicketPath, json_reply(200, kTicketReply));
  auto ticket = request_ticket(client_, "access-secret");
  ASSERT_TRUE(ticket) << net_error_word(ticket.error());
  EXPECT_EQ(*ticket, kTicket);
  // A ticket alone would also come back over a direct connection; the tunnel count shows which way
  // the call went.
  EXPECT_EQ(proxy.tunnels(), 1);
  // The access token is for the sign-in server alone.
  EXPECT_EQ(proxy.heads().find("access-secret"), std::string::npos) << proxy.heads();
}

}  // namespace
}  // namespace shared_signin
