// sign_out_everywhere against the sandbox's keyring and sign-in server.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "desktop-shell/shared-signin/src/marker.h"
#include "desktop-shell/shared-signin/src/store.h"
#include "platform/os/clock.h"
#include "tests/e2e/signin/signin_fixture.h"

namespace shared_signin {
namespace {

using namespace std::chrono_literals;
using signin_test::kRefreshToken;
using signin_test::plant_secret;
using signin_test::raw_secret;

// Drives sign_out_everywhere through a handle opened on the fixture's directory, then looks at the
// places it can change: the keyring entry, the signed-out marker, the lock file and the server's
// request log. Starting state is planted before the handle is opened. A valid record gives true
// and one logout call, while no usable record gives false and no call, and both write the marker.
// A keyring that cannot be read or a lock held elsewhere gives an error, and then no marker may
// appear.
class SignOutEverywhere : public signin_test::SigninFixture {
 protected:
  SigninStore store() { return open_signin_store(dir_); }
};

TEST_F(SignOutEverywhere, RemovesAValidRecordTellsTheServerAndWritesTheMarker) {
  store_valid_record();
  // Taken before the call, so the marker cannot be older. Both may fall in the same millisecond,
  // hence GE below.
  int64_t before = platform::now_unix_ms();
  auto handle = store();
  auto removed = sign_out_everywhere(handle);
  ASSERT_TRUE(removed);
  EXPECT_TRUE(*removed);
  EXPECT_EQ(raw_secret(key_), std::nullopt);
  EXPECT_GE(read_signed_out_at(dir_), before);
  EXPECT_FALSE(std::filesystem::exists(lock_path()));
  auto logouts = server_->requests_to("/api/auth/logout");
  ASSERT_EQ(logouts.size(), 1u);
  // Compared byte for byte, so member order and spacing of the logout body count as well.
  EXPECT_EQ(logouts[0].body,
            std::string(R"({"everywhere":true,"refreshToken":")") + kRefreshToken + "\"}");
}

TEST_F(SignOutEverywhere, WithoutAnEntryAnswersFalseAndStillWritesTheMarker) {
  auto handle = store();
  auto removed = sign_out_everywhere(handle);
  ASSERT_TRUE(removed);
  EXPECT_FALSE(*removed);
  EXPECT_GT(read_signed_out_at(dir_), 0);
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(SignOutEverywhere, AnEntryThatIsNoRecordIsRemovedToo) {
  // Both texts count as no record: the answer is false although the entry is gone, and with no
  // usable token there is no logout to send.
  for (std::string_view text : {"not json", R"({"v":1,"user_id":"u.1","refresh_token":"x"})"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(plant_secret(key_, text));
    // On the second pass the first pass's marker is still there, so the new one is measured
    // against it and not against zero.
    int64_t before = read_signed_out_at(dir_);
    auto handle = store();
    auto removed = sign_out_everywhere(handle);
    ASSERT_TRUE(removed);
    EXPECT_FALSE(*removed);
    EXPECT_EQ(raw_secret(key_), std::nullopt);
    EXPECT_GT(read_signed_out_at(dir_), before);
  }
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(SignOutEverywhere, AnUnreadableEntryIsNoVaultAndNothingChanges) {
  // The bytes FF and FE never occur in UTF-8, so this entry cannot be read as text. That is an
  // error, not a missing record, and the entry has to stay.
  ASSERT_TRUE(plant_secret(key_, "\xFF\xFE not text"));
  auto handle = store();
  auto removed = sign_out_everywhere(handle);
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error().kind, SigninErrorKind::NoVault);
  EXPECT_EQ(signin_error_word(removed.error()), "no-vault");
  EXPECT_EQ(raw_secret(key_), "\xFF\xFE not text");
  EXPECT_FALSE(std::filesystem::exists(marker_path()));
  EXPECT_FALSE(std::filesystem::exists(lock_path()));
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(SignOutEverywhere, AnUnreachableServerDoesNotStopTheSignOut) {
  store_valid_record();
  server_->stop();
  auto handle = store();
  auto removed = sign_out_everywhere(handle);
  ASSERT_TRUE(removed);
  EXPECT_TRUE(*removed);
  EXPECT_EQ(raw_secret(key_), std::nullopt);
  EXPECT_GT(read_signed_out_at(dir_), 0);
}

TEST_F(SignOutEverywhere, AServerThatRefusesDoesNotStopTheSignOut) {
  for (int status : {401, 500}) {
    SCOPED_TRACE(status);
    // Stored again on each pass, because the sign-out before it emptied the entry.
    store_valid_record();
    server_->script("/api/auth/logout", signin_test::json_reply(status, "{}"));
    auto handle = store();
    auto removed = sign_out_everywhere(handle);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(*removed);
    EXPECT_EQ(raw_secret(key_), std::nullopt);
  }
}

TEST_F(SignOutEverywhere, WhileAnotherShellHoldsTheLockItIsBusyAndChangesNothing) {
  store_valid_record();
  // Nobody releases this lock, so the call uses up its whole wait of three seconds and gives up.
  // The lock file must outlive the call, since it belongs to the other shell.
  hold_lock_elsewhere();
  auto start = std::chrono::steady_clock::now();
  auto handle = store();
  auto removed = sign_out_everywhere(handle);
  auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(removed);
  EXPECT_EQ(signin_error_word(removed.error()), "busy");
  EXPECT_GE(waited, 3s);
  EXPECT_LT(waited, 4s);
  EXPECT_TRUE(raw_secret(key_));
  EXPECT_FALSE(std::filesystem::exists(marker_path()));
  EXPECT_TRUE(std::filesystem::exists(lock_path()));
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(SignOutEverywhere, ALockedKeyringIsNoVaultAndWritesNoMarker) {
  store_valid_record();
  // Locked only after the record is stored, because a locked keyring refuses writes too.
  ASSERT_TRUE(signin_test::lock_default_collection());
  auto handle = store();
  auto removed = sign_out_everywhere(handle);
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error().kind, SigninErrorKind::NoVault);
  EXPECT_FALSE(std::filesystem::exists(marker_path()));
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(SignOutEverywhere, EachMarkerIsGreaterThanTheLast) {
  // SetUp removed the directory, and an ofstream does not create one.
  std::filesystem::create_directories(dir_.path);
  // One hour ahead in milliseconds, so the clock cannot supply a greater stamp. The marker must
  // then grow from its own last value: ahead + 1, ahead + 2, ahead + 3.
  int64_t ahead = platform::now_unix_ms() + 3'600'000;
  std::ofstream(marker_path()) << ahead << "\n";
  int64_t last = ahead;
  for (int i = 0; i < 3; ++i) {
    auto handle = store();
    ASSERT_TRUE(sign_out_everywhere(handle));
    int64_t now = read_signed_out_at(dir_);
    EXPECT_EQ(now, last + 1);
    last = now;
  }
}

}  // namespace
}  // namespace shared_signin
