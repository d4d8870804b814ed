// The command-line modes run through the shell's own executable, with the
// sandbox's keyring and sign-in server: lines, streams, exit codes. (Flags
// that are not exact matches start the shell as usual; the in-process table
// covers them.)
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "desktop-shell/shared-signin/src/marker.h"
#include "tests/e2e/signin/signin_fixture.h"
#include "tests/e2e/support/child_process.h"

namespace {

using namespace std::chrono_literals;
using signin_test::raw_secret;

// Runs the shell executable as a child process and checks the exit code, standard output and
// standard error that the sign-in flags produce. Each test first puts the keyring record, the
// device lock or the marker file into a known state, then calls run(), then looks at the process
// result and at what was left behind. The tests start children through run() alone, because it
// also checks both streams for secrets.
class CommandLineProcess : public signin_test::SigninFixture {
 protected:
  static std::string program() { return ORVEL_SHELL_EXECUTABLE; }

  e2e::RunResult run(std::vector<std::string> flags) {
    e2e::ChildOptions options;
    options.argv.push_back(program());
    options.argv.insert(options.argv.end(), flags.begin(), flags.end());
    // A run that yields no result is recorded as a failure here and comes back as a default
    // RunResult, so the caller's own expectations still execute.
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
  // Only the stored record changes between the two runs, so the new answer must come from the
  // keyring.
  store_valid_record();
  auto in = run({"--orvel-signin-state"});
  EXPECT_EQ(in.status.code, 0);
  EXPECT_EQ(in.out, "shared sign-in: signed in\n");
  EXPECT_EQ(in.err, "");
}

TEST_F(CommandLineProcess, BothFlagsOnlyReportTheState) {
  store_valid_record();
  // Sign-out stands first to show that order gives it no precedence; the kept record and the
  // absent marker prove that no part of it ran.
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
  // Kept for comparison: the second sign-out finds no record and still has to write a strictly
  // later stamp, while the logout count stays at one.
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

// Whatever stands at the stamp's path, the sign-out ends and leaves a
// regular file with a new stamp there.
TEST_F(CommandLineProcess, SignOutReplacesAFifoOrAHugeFileAtTheStampsPath) {
  struct Case {
    const char* name;
    bool fifo;
  };
  for (const Case& c : {Case{"a FIFO", true}, Case{"a 1 MiB file", false}}) {
    SCOPED_TRACE(c.name);
    // The directory is emptied for each case, so nothing the previous case left can stand at the
    // marker path; mkfifo fails when the path already exists.
    std::filesystem::remove_all(dir_.path);
    std::filesystem::create_directories(dir_.path);
    if (c.fifo) {
      // Opening a FIFO for reading normally blocks until a writer comes, so a plain read of the
      // old stamp would hang the run.
      ASSERT_EQ(mkfifo(marker_path().c_str(), 0600), 0);
    } else {
      // All 1,048,576 characters are digits, while an int64_t holds 19 at most, so the content
      // looks like a number but cannot be a stamp.
      std::ofstream(marker_path()) << std::string(1 << 20, '9');
    }
    // Taken from the system clock because the stamp is compared as milliseconds since the epoch.
    // The cast below rounds down, so a start at 1000.7 ms accepts a stamp of 1000.
    auto before = std::chrono::system_clock::now();
    auto result = run({"--orvel-signout"});
    EXPECT_EQ(result.status.code, 0);
    EXPECT_EQ(result.out, "shared sign-in: signed out (no record)\n");
    // symlink_status does not follow links, so a symbolic link to a regular file would fail here.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(marker_path())));
    auto since_epoch = before.time_since_epoch();
    EXPECT_GE(shared_signin::read_signed_out_at(dir_),
              std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
  }
}

}  // namespace
