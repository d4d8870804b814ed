// The page's sign-in commands in the built shell, called by the panel page
// through the command channel: their answers, the shared record and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "desktop-shell/shared-signin/src/record.h"
#include "tests/e2e/signin/shell_fixture.h"

namespace {

using namespace std::chrono_literals;
using platform::Json;
using signin_test::json_reply;
using signin_test::kStartAddress;
using signin_test::kWallLine;

// Drives the panel page of a running shell through its command channel and checks the answers
// against the server's requests, the keyring record and the shell's log. A test scripts the
// server's replies before the calls that use them, and waits for numbered page loads so that steps
// reach a page that is there. The keyring entry under key_, the marker and the server are shared
// by all shells of a test. Where a test ends by comparing the whole list of signin_lines(), a
// missing, extra or reordered line fails it. kQuietPeriod is how long a test listens for a line
// that must not come.
constexpr auto kQuietPeriod = 3500ms;

// Adds the prefix and the newline, so comparisons cover a whole log line: "start: off" becomes
// "[orvel-signin] start: off" and a line end.
std::string line(std::string_view text) { return "[orvel-signin] " + std::string(text) + "\n"; }

class ShellCommands : public signin_test::ShellFixture {
 protected:
  // A started shell whose page has loaded and is ready for steps.
  e2e::Child* start_ready_shell(std::vector<std::string> args = {},
                                signin_test::EnvChanges env = shell_env()) {
    auto* shell = start_shell(std::move(args), std::move(env));
    // The order saves time on failure: without a shell neither wait runs, and without a load the
    // second does not. ADD_FAILURE does not end the test, so callers must check for null.
    if (shell == nullptr || !page_load(1) || !server_->wait_for_report("state-set", 10s)) {
      ADD_FAILURE() << "the page did not load";
      return nullptr;
    }
    return shell;
  }

  // A sign-in whose ticket answer begins only after 5 s.
  void script_slow_sign_in() {
    // This comes first, so that the delayed ticket reply scripted below is the one in force.
    script_sign_in(secret("user-", 12), secret("rt-"));
    auto slow = json_reply(200, R"({"ticket":")" + secret("ticket-") + R"("})");
    // Less than the 8 s the client waits for a reply's head, so the sign-in is slow but still
    // succeeds.
    slow.head_delay = 5s;
    server_->script("/api/sso/ticket", slow);
  }

  static bool wait_for_line(e2e::Child& shell, std::string_view text,
                            std::chrono::milliseconds timeout = 5s) {
    return shell.wait_for_output(e2e::Stream::Err, line(text), timeout);
  }
};

TEST_F(ShellCommands, StateMintShareAndForgetFromTheOwnPage) {
  auto* shell = start_ready_shell();
  ASSERT_TRUE(shell);
  expect_value(call("orvel_signin_state"), Json{{"signed_in", false}});

  const std::string user = secret("user-", 12);
  const std::string rt = secret("rt-");
  script_sign_in(user, rt);
  // The trimming only decides emptiness: the server gets the spaces too
  // (those at the start: HTTP drops a header value's trailing ones).
  const std::string access = "  " + secret("at-");
  expect_value(call("orvel_signin_mint", {{"access", access}}), true);
  auto tickets = server_->requests_to("/api/sso/ticket");
  ASSERT_EQ(tickets.size(), 1u);
  EXPECT_EQ(tickets[0].header("Authorization"), "Bearer " + access);
  // A fatal failure inside a helper only leaves the helper; this wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(expect_stored(user, rt));
  expect_value(call("orvel_signin_state"), Json{{"signed_in", true}});

  const std::string shared_user = secret("user-", 12);
  const std::string shared_rt = secret("rt-");
  // A new user and token, so the check after the share would fail if the mint's record were still
  // in place.
  script_sign_in(shared_user, shared_rt);
  const std::string ticket = " " + secret("ticket-");
  expect_value(call("orvel_signin_share", {{"ticket", ticket}}), true);
  auto sessions = server_->requests_to("/api/sso/client-session");
  // The mint has already traded its ticket at this address, so the share's request is the second
  // one, at index 1.
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[1].body, R"({"ticket":")" + ticket + R"("})");
  ASSERT_NO_FATAL_FAILURE(expect_stored(shared_user, shared_rt));

  expect_value(call("orvel_signin_forget"), true);
  EXPECT_FALSE(stored_record());
  auto logouts = server_->requests_to("/api/auth/logout");
  ASSERT_EQ(logouts.size(), 1u);
  // The logout has to carry the token of the record stored last, the share's and not the mint's.
  EXPECT_EQ(logouts[0].body, R"({"everywhere":true,"refreshToken":")" + shared_rt + R"("})");
  // This forget is a sign-out like any other: the watch signs the window out.
  ASSERT_TRUE(wait_for_wall_lines(*shell, 1, 5s));
  // The sign-out loads the page again, so the next call waits for the new page instead of going to
  // the one that is leaving.
  ASSERT_TRUE(page_load(2, 10s));
  expect_value(call("orvel_signin_forget"), false);

  // A share is logged as "adopt", and the watch's line stands between the two forgets because the
  // test waited for it.
  EXPECT_EQ(signin_lines(*shell), (std::vector<std::string>{
                                      line("start: own sign-in (no-record)"),
                                      line("mint: shared record written"),
                                      line("adopt: shared record written"),
                                      line("forget: record removed"),
                                      std::string(kWallLine),
                                      line("forget: no record"),
                                  }));
}

TEST_F(ShellCommands, FailedMintsAndSharesLeaveTheRecordAsItWas) {
  // The failing refresh makes the shell start with its own sign-in and keep the stored record, so
  // the calls below begin from a known entry.
  server_->script("/api/auth/refresh", json_reply(500, "{}"));
  (void)store_record();
  // The raw text is compared, so even the same record written in another form would be noticed.
  const auto before = signin_test::raw_secret(key_);
  ASSERT_TRUE(before);
  auto* shell = start_ready_shell();
  ASSERT_TRUE(shell);

  // Only blanks: nothing is left after trimming, so the call ends before any request is sent.
  expect_error(call("orvel_signin_mint", {{"access", " \t "}}), "bad-token");
  EXPECT_TRUE(server_->requests_to("/api/sso/ticket").empty());

  server_->script("/api/sso/ticket", json_reply(403, "{}"));
  expect_error(call("orvel_signin_mint", {{"access", secret("at-")}}), "refused");

  server_->script("/api/sso/ticket",
                  json_reply(200, R"({"ticket":")" + secret("ticket-") + R"("})"));
  // The ticket and the session are both answered with 200, so the failure comes after the
  // exchange, and the old record must outlive it.
  server_->script("/api/sso/client-session",
                  json_reply(200, R"({"user":{"id":")" + secret("user-", 8) + R"("},"token":")" +
                                      secret("at-") + R"(","refreshToken":"rt-0123456789ab"})"));
  expect_error(call("orvel_signin_mint", {{"access", secret("at-")}}), "no-vault");

  auto late = json_reply(200, "{}");
  late.head_delay = 9s;  // the client waits 8 s for the head
  server_->script("/api/sso/client-session", late);
  expect_error(call("orvel_signin_share", {{"ticket", secret("ticket-")}}), "unavailable");

  // Taken only now, because the earlier cases are meant to fail for other reasons than a held
  // lock.
  hold_lock_elsewhere();
  auto busy = call("orvel_signin_mint", {{"access", secret("at-")}});
  expect_error(busy, "busy");
  const double waited_ms = busy.report["ms"].get<double>();
  // The wait for the lock is about 3 s. The lower bound allows 100 ms for differences in timing,
  // and the upper one would catch a second full wait.
  EXPECT_GE(waited_ms, 2900);
  EXPECT_LT(waited_ms, 6000);
  std::filesystem::remove(lock_path());

  EXPECT_EQ(signin_test::raw_secret(key_), before);
  EXPECT_EQ(signin_lines(*shell), (std::vector<std::string>{
                                      line("start: own sign-in (offline)"),
                                      line("mint: bad-token"),
                                      line("mint: refused"),
                                      line("mint: no-vault"),
                                      line("adopt: unavailable"),
                                      line("mint: busy"),
                                  }));
}

TEST_F(ShellCommands, ForgetHereSignsThisWindowOutAtTheBuiltInAddress) {
  server_->script("/api/auth/refresh", json_reply(500, "{}"));
  (void)store_record();
  // Differs from the built-in address, so the second load shows which of the two the window is
  // sent to.
  const std::string other = "https://" + signin_test::kPanelHost + "/app/lerimont/?from=argument";
  auto* shell = start_ready_shell({other});
  ASSERT_TRUE(shell);
  // Taken before the call, so the check on cookies below leaves out the requests of the first
  // load.
  const auto before = e2e::Clock::now();

  // The command moves the window to another address, so the page may be gone before it can report
  // the answer.
  expect_value_unless_page_left(call("orvel_signin_forget_here"), true);
  EXPECT_FALSE(stored_record());
  auto home = page_load(2, 10s);
  ASSERT_TRUE(home);
  EXPECT_EQ(*platform::json_string(home->body, "href"), kStartAddress);
  // The main window's panel global is still the address it was started with.
  EXPECT_EQ(*platform::json_string(home->body, "panel_url"), other);
  EXPECT_EQ(*platform::json_string(home->body, "cookie"), "");
  EXPECT_TRUE(home->body["session"].is_null());
  EXPECT_TRUE(home->body["local"].is_null());
  for (const auto& request : server_->requests_to(signin_test::kStartPath)) {
    if (request.at > before) {
      EXPECT_EQ(request.header("Cookie").value_or(""), "");
    }
  }

  // The watch knows this sign-out already.
  EXPECT_FALSE(shell->wait_for_output(e2e::Stream::Err, std::string(kWallLine), kQuietPeriod));
  EXPECT_EQ(signin_lines(*shell), (std::vector<std::string>{
                                      line("start: own sign-in (offline)"),
                                      line("forget: record removed"),
                                      line("forget: this app clears its cookies now"),
                                  }));
}

TEST_F(ShellCommands, AMintWaitingOnTheServerDoesNotHoldUpTheChannel) {
  ASSERT_TRUE(start_ready_shell());
  script_slow_sign_in();

  // While the mint is open the page keeps making other calls, and it reports how many were
  // answered and how long the slowest took.
  auto result = step(
      {{"cmd", "orvel_signin_mint"}, {"args", {{"access", secret("at-")}}}, {"ready_while", true}});
  expect_value(result, true);
  // Shows that the mint really waited for the 5 s ticket; without that wait the figures below
  // would prove nothing.
  EXPECT_GE(result.report["ms"].get<double>(), 4900);
  // Calls every 50 ms or so, each answered at once, all through the wait.
  EXPECT_GE(result.report["ready_calls"].get<int>(), 20) << platform::json_write(result.report);
  EXPECT_LT(result.report["ready_slowest_ms"].get<double>(), 500)
      << platform::json_write(result.report);
}

// More sign-in calls waiting at once than there are workers for the
// asynchronous commands: the window commands are still answered at once.
TEST_F(ShellCommands, SigninCallsWaitingOnTheServerDoNotHoldUpTheWindowCommands) {
  ASSERT_TRUE(start_ready_shell());
  script_slow_sign_in();
  // hardware_concurrency() may return 0 when the number is unknown, so at least 4 is assumed. That
  // gives 8 calls at the least, and 32 on a machine that reports 16.
  const int count = 2 * static_cast<int>(std::max(4u, std::thread::hardware_concurrency()));

  auto result = step(
      {{"cmd", "orvel_window_ctl"},
       {"args", {{"op", "framed"}}},
       {"behind",
        {{"cmd", "orvel_signin_mint"}, {"args", {{"access", secret("at-")}}}, {"count", count}}}},
      60s);
  expect_value(result, nullptr);
  // A mint takes about 3 s to give up on the lock, or 5 s for its ticket, so one answered earlier
  // would mean that the window command had been kept waiting.
  EXPECT_EQ(result.report["behind_answered_before"], 0) << platform::json_write(result.report);
  // Each waited for the device lock: the holders on the server, the others
  // until they gave up on it.
  int signed_in = 0;
  for (const auto& mint : result.report["behind_results"]) {
    if (mint["ok"] == true) {
      ++signed_in;
    } else {
      // The lock is given up on after about 3 s but held for at least the 5 s of the ticket, so
      // calls behind a holder can run out of time. Other errors are not accepted.
      EXPECT_EQ(mint["error"], "busy");
    }
  }
  // How many get through depends on timing, so only the lower bound is checked; without it a run
  // where all were busy would pass.
  EXPECT_GE(signed_in, 1);
}

TEST_F(ShellCommands, APageOfAnotherHostInTheMainWindowIsRefused) {
  (void)store_record();
  server_->script("/api/auth/refresh", json_reply(500, "{}"));
  const auto before = signin_test::raw_secret(key_);
  auto* shell = start_ready_shell();
  ASSERT_TRUE(shell);
  const std::string foreign =
      "https://" + std::string(build_settings::kBremastoliHost) + "/app/lerimont/?x=1";
  // The same main window now shows another host, so the refusals below depend on the page's
  // address and not on the window.
  ASSERT_TRUE(step({{"go", foreign}}).ok);
  auto loaded = page_load(2, 10s);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(*platform::json_string(loaded->body, "href"), foreign);

  // Argument errors come first, before the page check.
  expect_error(call("orvel_signin_mint"),
               "invalid args `access` for command `orvel_signin_mint`: command orvel_signin_mint "
               "missing required key access");
  // A null is a value of the wrong type, while an absent key is a missing one, so the two messages
  // differ. Either one shows that the arguments were read before the page was judged.
  expect_error(call("orvel_signin_share", {{"ticket", nullptr}}),
               "invalid args `ticket` for command `orvel_signin_share`: invalid type: null, "
               "expected a string");
  expect_error(call("orvel_signin_state"), "no");
  expect_error(call("orvel_signin_mint", {{"access", secret("at-")}}), "no");
  expect_error(call("orvel_signin_share", {{"ticket", secret("ticket-")}}), "no");
  expect_error(call("orvel_signin_forget_here"), "no");
  EXPECT_EQ(signin_test::raw_secret(key_), before);
  EXPECT_TRUE(server_->requests_to("/api/sso/ticket").empty());
  EXPECT_TRUE(server_->requests_to("/api/sso/client-session").empty());

  // Forget asks for no page check.
  expect_value(call("orvel_signin_forget"), true);
  EXPECT_FALSE(signin_test::raw_secret(key_));
  // Guards the index below. The full list is not compared, because the watch may add its own line
  // after the forget at any moment.
  ASSERT_GE(signin_lines(*shell).size(), 2u);
  // Index 0 is the start line, so finding the forget at index 1 shows that the refused calls
  // logged nothing.
  EXPECT_EQ(signin_lines(*shell)[1], line("forget: record removed"));
}

TEST_F(ShellCommands, SwitchedOffTheCommandsLeaveTheRecordAlone) {
  (void)store_record();
  const auto before = signin_test::raw_secret(key_);
  auto* shell = start_ready_shell({}, shell_env({{"ORVEL_SHARED_SIGNIN", "0"}}));
  ASSERT_TRUE(shell);

  // A record is stored, but the switched-off shell does not report it; the other commands answer
  // false instead of an error.
  expect_value(call("orvel_signin_state"), Json{{"signed_in", false}});
  expect_value(call("orvel_signin_mint", {{"access", secret("at-")}}), false);
  expect_value(call("orvel_signin_share", {{"ticket", secret("ticket-")}}), false);
  expect_value(call("orvel_signin_forget"), false);
  EXPECT_EQ(signin_test::raw_secret(key_), before);
  // No marker means that this forget does not pass for a sign-out with other running shells.
  EXPECT_FALSE(std::filesystem::exists(marker_path()));

  // Still signs this window out.
  expect_value_unless_page_left(call("orvel_signin_forget_here"), false);
  auto home = page_load(2, 10s);
  ASSERT_TRUE(home);
  EXPECT_EQ(*platform::json_string(home->body, "href"), kStartAddress);
  EXPECT_EQ(*platform::json_string(home->body, "cookie"), "");
  EXPECT_EQ(signin_test::raw_secret(key_), before);
  EXPECT_TRUE(server_->requests_to("/api/sso/ticket").empty());
  EXPECT_TRUE(server_->requests_to("/api/auth/logout").empty());
  EXPECT_EQ(signin_lines(*shell), (std::vector<std::string>{
                                      line("start: off"),
                                      line("forget: this app clears its cookies now"),
                                  }));
}

// Two shells minting, the command line signing out, over and over: the
// vault never holds a torn record, and every sign-out reaches both shells.
TEST_F(ShellCommands, TwoShellsAndTheCommandLineTakeTurnsCleanly) {
  auto* first = start_shell();
  auto* second = start_shell();
  ASSERT_TRUE(first && second);
  // Loads are counted over both shells, since both pages report to the same server.
  ASSERT_TRUE(page_load(2));

  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  // Reads the entry every 5 ms alongside the writers. A missing entry is normal between a sign-out
  // and the next mint, so only text that does not parse counts as torn.
  std::thread reader([&] {
    while (!done) {
      auto text = signin_test::raw_secret(key_);
      if (text && !shared_signin::parse_shared_record(*text)) ++torn;
      std::this_thread::sleep_for(5ms);
    }
  });

  constexpr size_t kRounds = 4;
  for (size_t round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    script_sign_in(secret("user-", 12), secret("rt-"));
    expect_value(call("orvel_signin_mint", {{"access", secret("at-")}}), true);
    auto out = run_shell_mode("--orvel-signout");
    // "Record removed" also proves that the mint's record was in the keyring when this separate
    // process looked.
    EXPECT_EQ(out.out, "shared sign-in: signed out (record removed)\n");
    for (auto* shell : {first, second}) {
      // The count runs on over the rounds: in round 3 each shell must have logged three such
      // lines.
      ASSERT_TRUE(wait_for_wall_lines(*shell, round, 5s)) << shell->err();
    }
    // Both pages are back and polling before the next round.
    ASSERT_TRUE(page_load(2 + 2 * round, 10s));
  }
  // The reader must have ended before torn is judged, or a late read could still change it.
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

// The threads of `pid` that carry its main thread's name: a thread started
// with std::thread keeps the name of the thread that started it.
std::vector<std::string> threads_named_like_main(pid_t pid) {
  // Linux keeps one directory per thread here, named by thread id, and the main thread's id is the
  // process id: for 4242 its name is in /proc/4242/task/4242/comm.
  const std::string task_dir = "/proc/" + std::to_string(pid) + "/task";
  auto comm_of = [](const std::filesystem::path& task) {
    // If the thread has ended in the meantime the file cannot be read, and the empty name does not
    // match.
    std::ifstream in(task / "comm");
    std::string name;
    std::getline(in, name);
    return name;
  };
  const std::string main_name = comm_of(task_dir + "/" + std::to_string(pid));
  std::vector<std::string> tasks;
  std::error_code error;
  // With the error code, a process that has gone gives an empty list instead of an exception.
  for (const auto& task : std::filesystem::directory_iterator(task_dir, error)) {
    if (comm_of(task.path()) == main_name) tasks.push_back(task.path().filename());
  }
  return tasks;
}

TEST_F(ShellCommands, TheOwnPageInAFurtherWindowIsRefused) {
  (void)store_record();
  server_->script("/api/auth/refresh", json_reply(500, "{}"));
  auto* shell = start_ready_shell();
  ASSERT_TRUE(shell);
  const std::string lane(signin_test::kOtherLane);
  // Same address as the main window's page, under another window label, so the refusals below can
  // only rest on which window is asking.
  expect_value(call("orvel_open_window",
                    {{"url", kStartAddress + "&lane=" + lane}, {"label", "orvel-battle-x"}}),
               nullptr);
  // Loads are counted per lane, so the further window's first page is number 1 although the main
  // window has loaded before.
  ASSERT_TRUE(page_load(1, 30s, lane));

  expect_error(call("orvel_signin_state", Json::object(), lane), "no");
  expect_error(call("orvel_signin_mint", {{"access", secret("at-")}}, lane), "no");
  expect_error(call("orvel_signin_share", {{"ticket", secret("ticket-")}}, lane), "no");
  expect_error(call("orvel_signin_forget_here", Json::object(), lane), "no");
  EXPECT_TRUE(signin_test::raw_secret(key_));
  // As with a page of another host, forget is the one command that a further window may use.
  expect_value(call("orvel_signin_forget", Json::object(), lane), true);
  EXPECT_FALSE(signin_test::raw_secret(key_));
}

// The watcher thread ends at its first check after the main window has
// gone, while a further window keeps the process running.
TEST_F(ShellCommands, TheWatcherEndsWithTheMainWindow) {
  auto* shell = start_ready_shell();
  ASSERT_TRUE(shell);
  const std::string lane(signin_test::kOtherLane);
  expect_value(call("orvel_open_window",
                    {{"url", kStartAddress + "&lane=" + lane}, {"label", "orvel-battle-x"}}),
               nullptr);
  ASSERT_TRUE(page_load(1, 30s, lane));
  // Counted once the further window is up, so threads that came with it are in the figure and do
  // not hide the watcher's end.
  const auto before = threads_named_like_main(shell->pid());
  ASSERT_GE(before.size(), 2u);  // the main thread and the watcher

  (void)post_step({{"cmd", "orvel_window_ctl"}, {"args", {{"op", "close"}}}});
  // The close was posted without waiting for an answer, since the page that would give it goes
  // away with its window.
  const auto deadline = e2e::Clock::now() + 5s;
  auto now = before;
  while (now.size() >= before.size() && e2e::Clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);  // /proc gives no event to wait on
    now = threads_named_like_main(shell->pid());
  }
  // Exactly one thread fewer: the same number would mean that the watcher lives on, a lower one
  // that more than the watcher ended.
  EXPECT_EQ(now.size(), before.size() - 1);
  EXPECT_TRUE(shell->running());
  // The further window still answers.
  expect_value(call("orvel_signin_forget", Json::object(), lane), false);
}

}  // namespace
