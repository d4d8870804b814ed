// The command-line modes run through the shell's own executable, with the
// sandbox's keyring and sign-in server: lines, streams, exit codes. (Flags
// that are not exact matches start the shell as usual; the in-process table
// covers them.)
#include <gtest/gtest.h>

#include <chrono>

#include "desktop-shell/shared-signin/src/marker.h"
#include "tests/e2e/signin/signin_fixture.h"
#include "tests/e2e/support/child_process.h"

namespace {

using namespace std::chrono_literals;
using signin_test::raw_secret;

class CommandLineProcess : public signin_test::SigninFixture {
 protected:
  static std::string program() { return ORVEL_SHELL_EXECUTABLE; }

  e2e::RunResult run(std::vector<std::string> flags) {
    e2e::ChildOptions options;
    options.argv.push_back(program());
    options.argv.insert(options.argv.end(), flags.begin(), flags.end());
    auto result = e2e::run_to_end(std::move(options), 20s);
    EXPECT_TRUE(result) << (result ? "" : result.error());
    if (!result) return {};
    check_no_secret(result->out);
    check_no_secret(result->err);
    return *result;
  }
};

TEST_F(CommandLineProcess, StateReportsTheRecord) {
  auto out = run({"--orvel-signin-state"});
  EXPECT_EQ(out.status.code, 0);
  EXPECT_EQ(out.out, "shared sign-in: signed out\n");
  EXPECT_EQ(out.err, "");
  store_valid_record();
  auto in = run({"--orvel-signin-state"});
  EXPECT_EQ(in.status.code, 0);
  EXPECT_EQ(in.out, "shared sign-in: signed in\n");
  EXPECT_EQ(in.err, "");
}

TEST_F(CommandLineProcess, BothFlagsOnlyReportTheState) {
  store_valid_record();
  auto result = run({"--orvel-signout", "--orvel-signin-state"});
  EXPECT_EQ(result.status.code, 0);
  EXPECT_EQ(result.out, "shared sign-in: signed in\n");
  EXPECT_TRUE(raw_secret(key_));
  EXPECT_FALSE(std::filesystem::exists(marker_path()));
}

TEST_F(CommandLineProcess, SignOutRemovesTheRecordThenFindsNone) {
  store_valid_record();
  auto first = run({"--orvel-signout"});
  EXPECT_EQ(first.status.code, 0);
  EXPECT_EQ(first.out, "shared sign-in: signed out (record removed)\n");
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(raw_secret(key_), std::nullopt);
  int64_t marker = shared_signin::read_signed_out_at(dir_);
  EXPECT_GT(marker, 0);
  auto second = run({"--orvel-signout"});
  EXPECT_EQ(second.status.code, 0);
  EXPECT_EQ(second.out, "shared sign-in: signed out (no record)\n");
  EXPECT_GT(shared_signin::read_signed_out_at(dir_), marker);
  EXPECT_EQ(server_->requests_to("/api/auth/logout").size(), 1u);
}

TEST_F(CommandLineProcess, SignOutWhileTheLockIsHeldExitsTwo) {
  store_valid_record();
  hold_lock_elsewhere();
  auto result = run({"--orvel-signout"});
  EXPECT_EQ(result.status.code, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "shared sign-in: sign-out failed (busy)\n");
  EXPECT_TRUE(raw_secret(key_));
}

}  // namespace
