// What the jobs decide before they reach the lock, the vault or the server.
#include "src/signin/jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/signin/signin_log.h"
#include "tests/unit/desktop-shell/shared-signin/temp_dir.h"

namespace signin {
namespace {

using shared_signin::NetError;
using shared_signin::SigninErrorKind;

TEST(SigninLog, OneLineWithThePrefix) {
  EXPECT_EQ(signin_log_line("mint: busy"), "[orvel-signin] mint: busy\n");
}

TEST(SigninErrorFromNet, RefusedStaysTheRestAreWords) {
  EXPECT_EQ(signin_error_from_net(NetError::Refused).kind, SigninErrorKind::Refused);
  EXPECT_EQ(signin_error_from_net(NetError::Unavailable),
            (shared_signin::SigninError{SigninErrorKind::Other, "unavailable"}));
  EXPECT_EQ(signin_error_from_net(NetError::BadReply),
            (shared_signin::SigninError{SigninErrorKind::Other, "bad-reply"}));
}

// A blank token or ticket is refused before the lock: no lock file is made,
// and nothing could reach the server.
TEST(SigninJobs, BlankTextIsRefusedWithoutTakingTheLock) {
  struct Case {
    const char* job;
    std::string text;
    const char* word;
  };
  const Case kCases[] = {
      {"mint", "", "bad-token"},
      {"mint", " \t\n\u3000", "bad-token"},
      {"adopt", "", "bad-ticket"},
      {"adopt", "\u00a0 ", "bad-ticket"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.job) + " \"" + c.text + "\"");
    shared_signin::ScopedTempDir temp;
    const shared_signin::SigninDir dir{.path = temp.path() / "signin", .named_by_user = true};
    ::testing::internal::CaptureStderr();
    JobResult result =
        std::string_view(c.job) == "mint" ? run_mint_job(dir, c.text) : run_adopt_job(dir, c.text);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, JobResult(std::unexpected(std::string(c.word))));
    EXPECT_EQ(err, "[orvel-signin] " + std::string(c.job) + ": " + c.word + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path));
  }
}

}  // namespace
}  // namespace signin
