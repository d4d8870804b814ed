// The start-up hand-off in the built shell: a record that another shell left
// becomes a ticket hand-off for the main window's first page, and every
// failure leaves the page to its own sign-in with the record as the table of
// outcomes says.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/os/clock.h"
#include "tests/e2e/signin/shell_fixture.h"

namespace {

using namespace std::chrono_literals;
using signin_test::json_reply;
using signin_test::kStartAddress;

class ShellStartUp : public signin_test::ShellFixture {
 protected:
  // The server's side of a hand-off: the refresh rotates to `rotated` with
  // the access token `access`, the ticket request gives `ticket`, and the
  // hand-off address sends the browser on to the panel page.
  void script_handoff(const std::string& access, const std::string& rotated,
                      const std::string& ticket) {
    server_->script(
        "/api/auth/refresh",
        json_reply(200, R"({"token":")" + access + R"(","refreshToken":")" + rotated + R"("})"));
    server_->script("/api/sso/ticket", json_reply(200, R"({"ticket":")" + ticket + R"("})"));
    e2e::ScriptedResponse to_next = json_reply(302, "");
    to_next.headers = {{"Location", "/app/lerimont?standalone=1&sv=1.0.0.8"}};
    server_->script("/api/sso/session", to_next);
  }

  // The query of the webview's first request, which must be the hand-off.
  std::optional<std::string> first_page_query() {
    auto requests = server_->requests();
    auto first_get = std::ranges::find(requests, std::string("GET"), &e2e::RecordedRequest::method);
    if (first_get == requests.end()) {
      ADD_FAILURE() << "no page was requested";
      return std::nullopt;
    }
    EXPECT_EQ(first_get->path, "/api/sso/session");
    return first_get->query;
  }
};

TEST_F(ShellStartUp, HandsTheSharedSessionToTheMainWindow) {
  const auto record = store_record();
  const std::string access = secret("at-");
  const std::string rotated = secret("rt-rotated-");
  const std::string ticket = secret("ticket-");
  script_handoff(access, rotated, ticket);

  auto* shell = start_shell();
  ASSERT_TRUE(shell);
  auto loaded = page_load(1);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*platform::json_string(loaded->body, "href"), kStartAddress);
  EXPECT_EQ(*platform::json_string(loaded->body, "panel_url"), kStartAddress);

  auto refresh = server_->requests_to("/api/auth/refresh");
  ASSERT_EQ(refresh.size(), 1u);
  EXPECT_EQ(refresh[0].body, R"({"refreshToken":")" + record.refresh_token + R"("})");
  auto tickets = server_->requests_to("/api/sso/ticket");
  ASSERT_EQ(tickets.size(), 1u);
  EXPECT_EQ(tickets[0].header("Authorization"), "Bearer " + access);
  EXPECT_LT(refresh[0].at, tickets[0].at);

  EXPECT_EQ(first_page_query(),
            "ticket=" + ticket + "&next=%2Fapp%2Flerimont%3Fstandalone%3D1%26sv%3D1.0.0.8");

  ASSERT_NO_FATAL_FAILURE(expect_stored(record.user_id, rotated));
  EXPECT_EQ(
      signin_lines(*shell),
      std::vector<std::string>{"[orvel-signin] start: shared session \u2192 ticket hand-off\n"});
}

// A start address typed with backslashes opens the panel page all the same
// (in an https address they are slashes), and so must the hand-off: its next
// path is that page's, not the text after the first "/" of the typed one.
TEST_F(ShellStartUp, HandsOffToThePageTheTypedStartAddressOpens) {
  (void)store_record();
  const std::string ticket = secret("ticket-");
  script_handoff(secret("at-"), secret("rt-rotated-"), ticket);

  auto* shell = start_shell(
      {"https://" + signin_test::kPanelHost + "\\app\\lerimont?standalone=1&sv=1.0.0.8"});
  ASSERT_TRUE(shell);
  ASSERT_TRUE(page_load(1));
  EXPECT_EQ(first_page_query(),
            "ticket=" + ticket + "&next=%2Fapp%2Flerimont%3Fstandalone%3D1%26sv%3D1.0.0.8");
}

// What the vault holds once the start-up step has given up.
enum class VaultAfter { Unchanged, Deleted, Rotated };

class ShellStartUpFallback;

struct FallbackRow {
  const char* name;
  const char* word;
  bool record;  // a valid record stored before the start
  VaultAfter vault;
  // The rest of the scene: the server's answers, the lock, the entry.
  void (*arrange)(ShellStartUpFallback& test, const std::string& rotated);
};

class ShellStartUpFallback : public signin_test::ShellFixture,
                             public ::testing::WithParamInterface<FallbackRow> {
 public:
  void refresh_gives(e2e::ScriptedResponse response) {
    server_->script("/api/auth/refresh", std::move(response));
  }
  void refresh_rotates_to(const std::string& rotated) {
    refresh_gives(signin_test::json_reply(
        200, R"({"token":")" + secret("at-") + R"(","refreshToken":")" + rotated + R"("})"));
  }
  void ticket_gives(e2e::ScriptedResponse response) {
    server_->script("/api/sso/ticket", std::move(response));
  }
  void plant(std::string_view bytes) { ASSERT_TRUE(signin_test::plant_secret(key_, bytes)); }
  using ShellFixture::hold_lock_elsewhere;
};

e2e::ScriptedResponse status(int code) { return signin_test::json_reply(code, "{}"); }

e2e::ScriptedResponse no_answer_within_the_limit() {
  auto response = status(200);
  response.head_delay = 9s;  // the client waits 8 s for the head
  return response;
}

using Test = ShellStartUpFallback;
const FallbackRow kFallbackRows[] = {
    {"Refresh403", "refused", true, VaultAfter::Deleted,
     [](Test& t, const std::string&) { t.refresh_gives(status(403)); }},
    {"Refresh500", "offline", true, VaultAfter::Unchanged,
     [](Test& t, const std::string&) { t.refresh_gives(status(500)); }},
    {"RefreshNoAnswer", "offline", true, VaultAfter::Unchanged,
     [](Test& t, const std::string&) { t.refresh_gives(no_answer_within_the_limit()); }},
    {"Ticket401", "refused", true, VaultAfter::Deleted,
     [](Test& t, const std::string& rotated) {
       t.refresh_rotates_to(rotated);
       t.ticket_gives(status(401));
     }},
    {"TicketTimeOut", "offline", true, VaultAfter::Rotated,
     [](Test& t, const std::string& rotated) {
       t.refresh_rotates_to(rotated);
       t.ticket_gives(no_answer_within_the_limit());
     }},
    {"RotatedTokenOf15Bytes", "no-vault", true, VaultAfter::Unchanged,
     [](Test& t, const std::string&) { t.refresh_rotates_to("rt-0123456789ab"); }},
    {"RotatedTokenWithABadCharacter", "no-vault", true, VaultAfter::Unchanged,
     [](Test& t, const std::string&) { t.refresh_rotates_to("rt-0123456789abcdef!"); }},
    {"NoEntry", "no-record", false, VaultAfter::Unchanged, nullptr},
    {"EntryThatIsNoRecord", "no-record", false, VaultAfter::Unchanged,
     [](Test& t, const std::string&) { t.plant("no record"); }},
    {"LockHeldElsewhere", "busy", true, VaultAfter::Unchanged,
     [](Test& t, const std::string&) { t.hold_lock_elsewhere(); }},
};

TEST_P(ShellStartUpFallback, LeavesThePageToItsOwnSignIn) {
  const FallbackRow& row = GetParam();
  const std::string rotated = secret("rt-rotated-");
  if (row.record) (void)store_record();
  if (row.arrange != nullptr) row.arrange(*this, rotated);
  ASSERT_FALSE(HasFatalFailure());
  const auto before = signin_test::raw_secret(key_);

  auto* shell = start_shell();
  ASSERT_TRUE(shell);
  auto loaded = page_load(1);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*platform::json_string(loaded->body, "href"), kStartAddress);
  EXPECT_EQ(signin_lines(*shell), std::vector<std::string>{"[orvel-signin] start: own sign-in (" +
                                                           std::string(row.word) + ")\n"});
  EXPECT_TRUE(server_->requests_to("/api/sso/session").empty());

  const auto after = signin_test::raw_secret(key_);
  switch (row.vault) {
    case VaultAfter::Unchanged:
      EXPECT_EQ(after, before);
      break;
    case VaultAfter::Deleted:
      EXPECT_FALSE(after);
      break;
    case VaultAfter::Rotated: {
      auto record = stored_record();
      ASSERT_TRUE(record);
      EXPECT_EQ(record->refresh_token, rotated);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ShellStartUpFallback, ::testing::ValuesIn(kFallbackRows),
                         [](const auto& row) { return std::string(row.param.name); });

// With the switch off nothing of the shared sign-in happens: no call, no
// watch, and a sign-out made later changes nothing.
TEST_F(ShellStartUp, SwitchedOffOpensTheStartAddressAndWatchesNothing) {
  (void)store_record();
  auto* shell = start_shell({}, shell_env({{"ORVEL_SHARED_SIGNIN", " 0\t"}}));
  ASSERT_TRUE(shell);
  auto loaded = page_load(1);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*platform::json_string(loaded->body, "href"), kStartAddress);
  EXPECT_TRUE(server_->requests_to("/api/auth/refresh").empty());
  ASSERT_TRUE(server_->wait_for_report("state-set", 10s));

  write_marker(platform::now_unix_ms() + 1000);
  // A focus gain, then more than two watch periods.
  auto window = e2e::run_to_end({.argv = {"xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                          std::to_string(shell->pid()), "windowactivate", "--sync"},
                                 .echo = false},
                                10s);
  EXPECT_TRUE(window);
  EXPECT_FALSE(shell->wait_for_output(e2e::Stream::Err, "signed out elsewhere", 3500ms));
  EXPECT_FALSE(page_load(2, 1ms));
  EXPECT_EQ(signin_lines(*shell), std::vector<std::string>{"[orvel-signin] start: off\n"});
}

// A vault that cannot be read is no sign-in, neither at start nor for the
// page's state query, and nothing is sent to the server.
TEST_F(ShellStartUp, AVaultThatCannotBeReadIsNoVaultAndSignedOut) {
  (void)store_record();
  ASSERT_TRUE(signin_test::lock_default_collection());
  auto* shell = start_shell();
  ASSERT_TRUE(shell);
  ASSERT_TRUE(page_load(1));
  expect_value(call("orvel_signin_state"), platform::Json{{"signed_in", false}});
  EXPECT_TRUE(server_->requests_to("/api/auth/refresh").empty());
  EXPECT_EQ(signin_lines(*shell),
            std::vector<std::string>{"[orvel-signin] start: own sign-in (no-vault)\n"});
}

}  // namespace
