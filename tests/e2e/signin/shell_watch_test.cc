// The sign-out watch in the built shell: a sign-out made elsewhere clears the
// main window's browsing data and shows it the sign-in wall, once per stamp,
// from the watcher thread and from focus gains.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/os/clock.h"
#include "tests/e2e/signin/shell_fixture.h"

namespace {

using namespace std::chrono_literals;
using signin_test::kStartAddress;
using signin_test::kWallLine;

// Longer than two watch periods: a check that was going to come has come.
constexpr auto kQuietPeriod = 3500ms;

class ShellWatch : public signin_test::ShellFixture {
 protected:
  static size_t wall_lines(const e2e::Child& shell) {
    return static_cast<size_t>(std::ranges::count(signin_lines(shell), std::string(kWallLine)));
  }

  static std::string xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    auto result = e2e::run_to_end({.argv = std::move(args), .echo = false}, 10s);
    EXPECT_TRUE(result && result->status.code == 0) << (result ? result->err : result.error());
    return result ? result->out : "";
  }

  static std::string window_of(pid_t pid) {
    std::istringstream ids(
        xdotool({"search", "--sync", "--onlyvisible", "--pid", std::to_string(pid)}));
    std::string id;
    ids >> id;
    return id;
  }

  // The requests for the start page that came after `since`.
  std::vector<e2e::RecordedRequest> start_page_requests_since(e2e::Clock::time_point since) const {
    std::vector<e2e::RecordedRequest> out;
    for (auto& r : server_->requests_to(signin_test::kStartPath)) {
      if (r.at > since) out.push_back(r);
    }
    return out;
  }
};

TEST_F(ShellWatch, ASignOutOnTheCommandLineSignsTheMainWindowOut) {
  auto* shell = start_shell();
  ASSERT_TRUE(shell);
  ASSERT_TRUE(page_load(1));
  auto set = server_->wait_for_report("state-set", 10s);
  ASSERT_TRUE(set);
  const auto before_sign_out = e2e::Clock::now();

  auto out = run_shell_mode("--orvel-signout");
  EXPECT_EQ(out.status.code, 0);
  EXPECT_EQ(out.out, "shared sign-in: signed out (no record)\n");

  EXPECT_TRUE(wait_for_wall_lines(*shell, 1, 5s)) << shell->err();
  auto wall = page_load(2, 10s);
  ASSERT_TRUE(wall);
  EXPECT_EQ(*platform::json_string(wall->body, "href"), kStartAddress);
  EXPECT_EQ(*platform::json_string(wall->body, "cookie"), "");
  EXPECT_TRUE(wall->body["session"].is_null()) << platform::json_write(wall->body);
  EXPECT_TRUE(wall->body["local"].is_null()) << platform::json_write(wall->body);
  auto requests = start_page_requests_since(before_sign_out);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("Cookie").value_or(""), "");
  EXPECT_TRUE(server_->requests_to("/api/sso/session").empty());

  // The same stamp is acted on once.
  EXPECT_FALSE(wait_for_wall_lines(*shell, 2, kQuietPeriod));
}

TEST_F(ShellWatch, OnlyAStampNewerThanTheLastSeenActs) {
  const int64_t at_start = platform::now_unix_ms() - 60'000;
  write_marker(at_start);
  auto* shell = start_shell();
  ASSERT_TRUE(shell);
  ASSERT_TRUE(page_load(1));
  // A sign-out made before the start is known already.
  EXPECT_FALSE(wait_for_wall_lines(*shell, 1, kQuietPeriod));

  write_marker(at_start);
  write_marker(at_start - 1);
  write_marker(-5);
  EXPECT_FALSE(wait_for_wall_lines(*shell, 1, kQuietPeriod));

  write_marker(at_start + 1);
  EXPECT_TRUE(wait_for_wall_lines(*shell, 1, 5s));
  auto wall = page_load(2, 10s);
  ASSERT_TRUE(wall);
  EXPECT_EQ(*platform::json_string(wall->body, "href"), kStartAddress);
}

// The watcher thread and the focus hook check at the same moment: each stamp
// still gives one wall, one clear and one navigation.
TEST_F(ShellWatch, RacingWatcherAndFocusActOnceOnEachStamp) {
  auto* shell = start_shell();
  ASSERT_TRUE(shell);
  ASSERT_TRUE(page_load(1));
  const std::string window = window_of(shell->pid());
  ASSERT_FALSE(window.empty());

  constexpr size_t kRounds = 4;
  const int64_t base = platform::now_unix_ms();
  for (size_t round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    (void)xdotool({"windowminimize", "--sync", window});
    write_marker(base + static_cast<int64_t>(round));
    (void)xdotool({"windowactivate", "--sync", window});
    ASSERT_TRUE(wait_for_wall_lines(*shell, round, 5s)) << shell->err();
    ASSERT_TRUE(page_load(round + 1, 10s));
  }
  EXPECT_FALSE(wait_for_wall_lines(*shell, kRounds + 1, kQuietPeriod));
  EXPECT_EQ(wall_lines(*shell), kRounds);
}

// Without a watcher thread: a focus gain checks, a focus loss does not.
TEST_F(ShellWatch, AFocusGainChecksAndAFocusLossDoesNot) {
  auto probe =
      e2e::Child::start({.argv = {SIGNIN_FOCUS_PROBE, kStartAddress + "&probe=1", kStartAddress}});
  ASSERT_TRUE(probe) << probe.error();
  auto loaded = page_load(1);
  ASSERT_TRUE(loaded);
  const std::string window = window_of((*probe)->pid());
  ASSERT_FALSE(window.empty());
  (void)xdotool({"windowactivate", "--sync", window});
  ASSERT_TRUE((*probe)->wait_for_output(e2e::Stream::Out, "focus in\n", 5s));

  write_marker(platform::now_unix_ms());
  (void)xdotool({"windowminimize", "--sync", window});
  ASSERT_TRUE((*probe)->wait_for_output(e2e::Stream::Out, "focus in\nfocus out\n", 5s))
      << (*probe)->out();
  EXPECT_FALSE(wait_for_wall_lines(**probe, 1, 2s));

  (void)xdotool({"windowactivate", "--sync", window});
  EXPECT_TRUE(wait_for_wall_lines(**probe, 1, 5s)) << (*probe)->err();
  auto wall = page_load(2, 10s);
  ASSERT_TRUE(wall);
  EXPECT_EQ(*platform::json_string(wall->body, "href"), kStartAddress);
  EXPECT_EQ(*platform::json_string(wall->body, "cookie"), "");
}

}  // namespace
