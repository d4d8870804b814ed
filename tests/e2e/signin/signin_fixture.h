// A clean shared sign-in for each test: no vault entry, an empty sign-in
// directory named through ORVEL_SIGNIN_DIR, the sign-in server scripted to
// accept a logout, and standard error captured so that the test can check
// that no token, ticket or user identifier was printed.
#pragma once

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "desktop-shell/shared-signin/src/directory.h"
#include "desktop-shell/shared-signin/src/vault.h"
#include "tests/e2e/signin/server_test.h"
#include "tests/e2e/signin/vault_tools.h"

namespace signin_test {

inline constexpr const char* kUserId = "user-secret-1";
inline constexpr const char* kRefreshToken = "rt-secret-0123456789";

class SigninFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = start_server();
    ASSERT_TRUE(server_);
    server_->script("/api/auth/logout", json_reply(200, "{}"));
    ASSERT_TRUE(shared_signin::vault_delete(key_));
    dir_.path = std::filesystem::temp_directory_path() / "signin-dir";
    std::filesystem::remove_all(dir_.path);
    ASSERT_EQ(setenv("ORVEL_SIGNIN_DIR", dir_.path.c_str(), 1), 0);
    ::testing::internal::CaptureStderr();
    capturing_ = true;
  }

  void TearDown() override {
    if (!capturing_) return;
    check_no_secret(::testing::internal::GetCapturedStderr());
  }

  // Ends the capture early, for tests that look at standard error themselves.
  std::string captured_stderr() {
    capturing_ = false;
    std::string err = ::testing::internal::GetCapturedStderr();
    check_no_secret(err);
    return err;
  }

  static void check_no_secret(const std::string& text) {
    for (const char* secret : {kUserId, kRefreshToken, "user-secret", "rt-secret"}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << secret << " printed: " << text;
    }
  }

  void store_valid_record() {
    ASSERT_TRUE(shared_signin::vault_write(key_, valid_record_text(kUserId, kRefreshToken)));
  }

  std::filesystem::path marker_path() const { return dir_.path / "signed-out-at"; }
  std::filesystem::path lock_path() const { return dir_.path / "device.lock"; }

  // Another shell holds the lock: a fresh lock file that nobody releases.
  void hold_lock_elsewhere() {
    std::filesystem::create_directories(dir_.path);
    std::ofstream(lock_path()) << "1\n";
  }

  shared_signin::VaultKey key_ = shared_signin::shared_vault_key();
  shared_signin::SigninDir dir_{.path = {}, .named_by_user = true};
  std::unique_ptr<e2e::TestServer> server_;
  bool capturing_ = false;
};

}  // namespace signin_test
