// The command-line modes, called as start-up calls them, against the
// sandbox's keyring and sign-in server.
#include "src/signin/command_line_modes.h"

#include <gtest/gtest.h>

#include <chrono>

#include "desktop-shell/shared-signin/src/marker.h"
#include "tests/e2e/signin/signin_fixture.h"

namespace signin {
namespace {

using namespace std::chrono_literals;
using signin_test::plant_secret;
using signin_test::raw_secret;

// Calls run_command_line_mode() inside the test process and compares its return value, its output
// and its effects on the keyring, the marker, the lock and the server. CommandLineModes::run()
// gathers one call into a ModeRun, where an empty exit code means that no mode ran. Tests that
// loop over cases capture standard output for each case themselves and read the captured standard
// error once at the end.
struct ModeRun {
  std::optional<int> exit_code;
  std::string out;
  std::string err;
};

class CommandLineModes : public signin_test::SigninFixture {
 protected:
  // GoogleTest allows one capture per stream at a time, so the standard output capture started
  // here must be fetched before another begins. The standard error capture is not started here but
  // fetched through the fixture, so a second run() in one test needs a new one.
  ModeRun run(std::vector<std::string> args) {
    ::testing::internal::CaptureStdout();
    ModeRun result;
    result.exit_code = run_command_line_mode(args);
    result.out = ::testing::internal::GetCapturedStdout();
    result.err = captured_stderr();
    check_no_secret(result.out);
    return result;
  }
  bool marker_written() const { return std::filesystem::exists(marker_path()); }
};

TEST_F(CommandLineModes, WithoutAFlagNothingHappens) {
  store_valid_record();
  // Near misses of the flags: other case, a value attached, a trailing blank, a single dash. A
  // flag counts only when the whole argument is equal to it.
  const std::vector<std::string> kLines[] = {
      {"orvel-lerimont"},
      {"orvel-lerimont", "https://panel.orvel.example/app"},
      {"orvel-lerimont", "--ORVEL-SIGNOUT"},
      {"orvel-lerimont", "--orvel-signout=1"},
      {"orvel-lerimont", "--orvel-signin-state=yes"},
      {"orvel-lerimont", "--orvel-signout "},
      {"orvel-lerimont", "-orvel-signout"},
  };
  for (const auto& line : kLines) {
    SCOPED_TRACE(line.back());
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_command_line_mode(line), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  }
  EXPECT_TRUE(raw_secret(key_));
  // A missing directory says more than a missing marker: nothing else was created in it either.
  EXPECT_FALSE(std::filesystem::exists(dir_.path)) << "the sign-in directory was touched";
  EXPECT_EQ(captured_stderr(), "");
}

TEST_F(CommandLineModes, StateSaysSignedInForAValidRecord) {
  store_valid_record();
  auto result = run({"orvel-lerimont", "--orvel-signin-state"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "shared sign-in: signed in\n");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(raw_secret(key_));
  // Asking for the state only reads: it leaves no lock file and sends the server nothing.
  EXPECT_FALSE(std::filesystem::exists(lock_path()));
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(CommandLineModes, StateSaysSignedOutForNoOrABadOrAnUnreadableRecord) {
  // No entry, text that is not JSON, and bytes that are not valid UTF-8 (0xFF never occurs in it)
  // give the same answer and exit code 0, not an error.
  for (std::optional<std::string_view> secret :
       {std::optional<std::string_view>(), std::optional<std::string_view>("not json"),
        std::optional<std::string_view>("\xFF\xFE")}) {
    SCOPED_TRACE(secret ? *secret : "no entry");
    if (secret) {
      ASSERT_TRUE(plant_secret(key_, *secret));
    } else {
      ASSERT_TRUE(shared_signin::vault_delete(key_));
    }
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_command_line_mode({"orvel-lerimont", "--orvel-signin-state"}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "shared sign-in: signed out\n");
  }
  // Read after the loop, so one check covers all three cases.
  EXPECT_EQ(captured_stderr(), "");
}

TEST_F(CommandLineModes, StateSaysSignedOutForALockedKeyring) {
  store_valid_record();
  // The record itself is valid; what makes the answer signed out is that the locked keyring does
  // not give it up.
  ASSERT_TRUE(signin_test::lock_default_collection());
  auto result = run({"orvel-lerimont", "--orvel-signin-state"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "shared sign-in: signed out\n");
}

TEST_F(CommandLineModes, TheStateFlagWinsOverSignOut) {
  store_valid_record();
  // The stray argument shows that the flags need not be next to each other or come first.
  auto result = run({"orvel-lerimont", "--orvel-signout", "x", "--orvel-signin-state"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "shared sign-in: signed in\n");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(raw_secret(key_));
  EXPECT_FALSE(marker_written());
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(CommandLineModes, SignOutRemovesTheRecord) {
  store_valid_record();
  auto result = run({"orvel-lerimont", "https://panel.orvel.example/x", "--orvel-signout"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "shared sign-in: signed out (record removed)\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(raw_secret(key_), std::nullopt);
  EXPECT_GT(shared_signin::read_signed_out_at(dir_), 0);
  // Removing the local record is not enough; the server has to be told, and exactly once.
  EXPECT_EQ(server_->requests_to("/api/auth/logout").size(), 1u);
}

TEST_F(CommandLineModes, SignOutWithoutARecordStillWritesTheMarker) {
  auto result = run({"--orvel-signout"});  // the program path counts as an argument too
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "shared sign-in: signed out (no record)\n");
  EXPECT_GT(shared_signin::read_signed_out_at(dir_), 0);
}

TEST_F(CommandLineModes, SignOutWhileTheLockIsHeldFailsBusyOnStandardError) {
  store_valid_record();
  hold_lock_elsewhere();
  // The steady clock is immune to changes of the system time. The lower bound shows that sign-out
  // keeps trying for the lock for 3 s before it reports busy.
  auto start = std::chrono::steady_clock::now();
  auto result = run({"orvel-lerimont", "--orvel-signout"});
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "shared sign-in: sign-out failed (busy)\n");
  EXPECT_TRUE(raw_secret(key_));
  EXPECT_FALSE(marker_written());
}

TEST_F(CommandLineModes, SignOutOfAnUnreadableEntryFailsNoVault) {
  // The state mode treats these bytes as signed out, but sign-out must not: it cannot read the
  // entry, so it fails with exit code 2 and writes no marker.
  ASSERT_TRUE(plant_secret(key_, "\xFF\xFE"));
  auto result = run({"orvel-lerimont", "--orvel-signout"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.err, "shared sign-in: sign-out failed (no-vault)\n");
  EXPECT_FALSE(marker_written());
}

TEST_F(CommandLineModes, TheSharedSigninSwitchDoesNotMatter) {
  // With this value the running shell leaves the shared record alone; the command-line modes have
  // to work regardless.
  ASSERT_EQ(setenv("ORVEL_SHARED_SIGNIN", "0", 1), 0);
  store_valid_record();
  auto state = run({"orvel-lerimont", "--orvel-signin-state"});
  EXPECT_EQ(state.out, "shared sign-in: signed in\n");
  ::testing::internal::CaptureStderr();
  // The first run() has already fetched the captured standard error, so a new capture is started
  // by hand and the fixture is told that it is on.
  capturing_ = true;
  auto signout = run({"orvel-lerimont", "--orvel-signout"});
  EXPECT_EQ(signout.exit_code, 0);
  EXPECT_EQ(signout.out, "shared sign-in: signed out (record removed)\n");
  // The environment belongs to the whole process, so a value left set would reach later tests in
  // this binary.
  unsetenv("ORVEL_SHARED_SIGNIN");
}

}  // namespace
}  // namespace signin
