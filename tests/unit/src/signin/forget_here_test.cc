// The sign-out watch against forget_here's own sign-out: a check that comes
// between the forget writing its stamp and forget_here taking it as seen.
// The forget step stands in for the job and writes the stamp with the real
// writer; the check is the watch's own. No window exists, so a check that
// acted would show only through its log line and the raised value.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "desktop-shell/shared-signin/src/directory.h"
#include "desktop-shell/shared-signin/src/marker.h"
#include "platform/os/clock.h"
#include "src/signin/last_seen.h"
#include "src/signin/signin_commands.h"
#include "src/signin/signout_watch.h"
#include "tests/unit/desktop-shell/shared-signin/temp_dir.h"

namespace signin {
namespace {

constexpr char kWallLine[] =
    "[orvel-signin] signed out elsewhere: clearing this app's cookies and showing the sign-in "
    "wall\n";
constexpr char kForgetHereLine[] = "[orvel-signin] forget: this app clears its cookies now\n";

const WatchTarget kMain{.label = "main", .wall_address = "https://panel.example/app/lerimont"};

// A sign-in folder of the test's own, named the way the user names one.
class SigninFolder {
 public:
  SigninFolder() {
    ::setenv("ORVEL_SIGNIN_DIR", (temp_.path() / "signin").c_str(), 1);
    last_signed_out_seen().store(0);
  }
  ~SigninFolder() { ::unsetenv("ORVEL_SIGNIN_DIR"); }
  SigninFolder(const SigninFolder&) = delete;
  SigninFolder& operator=(const SigninFolder&) = delete;

 private:
  shared_signin::ScopedTempDir temp_;
};

int64_t write_stamp() {
  auto stamp =
      shared_signin::write_signed_out_at(shared_signin::signin_dir(), platform::now_unix_ms());
  EXPECT_TRUE(stamp.has_value());
  return stamp.value_or(0);
}

void check_from(bool own_thread) {
  if (own_thread) {
    std::thread([] { (void)check_signed_out_elsewhere(kMain); }).join();
  } else {
    (void)check_signed_out_elsewhere(kMain);
  }
}

// The focus hook checks on the main thread, the watcher on its own: neither
// acts on the stamp that forget_here's own sign-out has just written, and
// the check after forget_here finds it taken as seen.
TEST(ForgetHereAndTheWatch, ACheckBetweenTheForgetAndTheRaiseLeavesTheStampAlone) {
  struct Case {
    const char* checker;
    bool own_thread;
  };
  const Case kCases[] = {{"focus hook", false}, {"watcher thread", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.checker);
    const SigninFolder folder;
    int64_t written = 0;
    ::testing::internal::CaptureStderr();
    auto reply = sign_this_window_out(kMain.label, [&]() -> JobResult {
      written = write_stamp();
      check_from(c.own_thread);
      EXPECT_EQ(last_signed_out_seen().load(), 0);
      return true;
    });
    check_from(c.own_thread);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(reply, shell::CommandResult(platform::Json(true)));
    EXPECT_EQ(err, kForgetHereLine);
    EXPECT_GT(written, 0);
    EXPECT_EQ(last_signed_out_seen().load(), written);
  }
}

// A forget that fails, or ends by a fault, lets the watch go again: a newer
// stamp that another shell wrote meanwhile is acted on at the next check.
TEST(ForgetHereAndTheWatch, AForgetThatFailsLetsTheWatchActAgain) {
  struct Case {
    const char* ending;
    bool throws;
  };
  const Case kCases[] = {{"busy", false}, {"fault", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ending);
    const SigninFolder folder;
    int64_t written = 0;
    auto forget = [&]() -> JobResult {
      written = write_stamp();
      if (c.throws) throw std::runtime_error("the job's fault");
      return std::unexpected(std::string("busy"));
    };
    ::testing::internal::CaptureStderr();
    std::optional<shell::CommandResult> reply;
    try {
      reply = sign_this_window_out(kMain.label, forget);
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(last_signed_out_seen().load(), 0);
    EXPECT_FALSE(own_sign_out_in_progress());
    check_from(false);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (c.throws) {
      EXPECT_FALSE(reply.has_value());
    } else {
      EXPECT_EQ(reply, std::optional(shell::CommandResult(std::unexpected("busy"))));
    }
    EXPECT_EQ(err, kWallLine);
    EXPECT_EQ(last_signed_out_seen().load(), written);
  }
}

}  // namespace
}  // namespace signin
