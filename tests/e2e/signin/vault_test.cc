// The vault entry against the sandbox's real keyring (gnome-keyring on a
// private session bus).
#include "desktop-shell/shared-signin/src/vault.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <map>

#include "tests/e2e/signin/vault_tools.h"

namespace shared_signin {
namespace {

using namespace std::chrono_literals;
using signin_test::plant_secret;
using signin_test::raw_secret;
using signin_test::valid_record_text;

class SigninVault : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vault_delete(key_));
    ::testing::internal::CaptureStderr();
  }
  // The vault layer prints nothing, least of all what it stores.
  void TearDown() override {
    std::string err = ::testing::internal::GetCapturedStderr();
    for (const char* secret : {"rt-", "user-"}) {
      EXPECT_EQ(err.find(secret), std::string::npos) << err;
    }
  }
  VaultKey key_ = shared_vault_key();
};

TEST_F(SigninVault, WritesReadsAndDeletesTheRecord) {
  auto record = SharedRecord::create("user-1", "rt-0123456789abcdef", 1767225600123);
  ASSERT_TRUE(record);
  ASSERT_TRUE(vault_write(key_, record_to_json(*record)));
  EXPECT_EQ(raw_secret(key_), record_to_json(*record));
  auto read = read_shared_record(key_);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, record);

  auto replaced = SharedRecord::create("user-2", "rt-fedcba9876543210", 5);
  ASSERT_TRUE(vault_write(key_, record_to_json(*replaced)));
  EXPECT_EQ(*read_shared_record(key_), replaced);

  ASSERT_TRUE(vault_delete(key_));
  EXPECT_EQ(raw_secret(key_), std::nullopt);
}

// The form the maker's other shells look for (README.md of the library).
TEST_F(SigninVault, TheEntryHasTheDocumentedFormInTheDefaultCollection) {
  const std::string text = valid_record_text();
  ASSERT_TRUE(vault_write(key_, text));
  auto item = signin_test::default_collection_item(key_);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->label, "shared.zz.orvel.desktop.signin");
  const std::map<std::string, std::string> kAttributes = {
      {"xdg:schema", "zz.orvel.desktop.signin"},
      {"service", "zz.orvel.desktop.signin"},
      {"account", "shared"},
  };
  EXPECT_EQ(item->attributes, kAttributes);
  EXPECT_EQ(item->content_type, "text/plain");
  EXPECT_EQ(item->secret, text);
}

// An old entry of the same form in another collection must not shadow what
// is written to the default one, nor come back after a delete.
TEST_F(SigninVault, AnEntryInAnotherCollectionIsNeverRead) {
  ASSERT_TRUE(signin_test::plant_secret(key_, valid_record_text("user-old"), "session"));
  auto stale = read_shared_record(key_);
  ASSERT_TRUE(stale) << stale.error();
  EXPECT_EQ(*stale, std::nullopt);

  ASSERT_TRUE(vault_write(key_, valid_record_text("user-new")));
  auto read = read_shared_record(key_);
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->user_id, "user-new");

  ASSERT_TRUE(vault_delete(key_));
  auto after = read_shared_record(key_);
  ASSERT_TRUE(after) << after.error();
  EXPECT_EQ(*after, std::nullopt);
}

TEST_F(SigninVault, AMissingEntryIsNoRecordAndDeletesFine) {
  auto read = read_shared_record(key_);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, std::nullopt);
  EXPECT_TRUE(vault_delete(key_));
  EXPECT_EQ(*read_shared_record(key_), std::nullopt);
}

TEST_F(SigninVault, ASecretThatIsNotTextIsAReadFailure) {
  ASSERT_TRUE(plant_secret(key_, "{\"v\":1,\"user_id\":\"\xC3\x28\"}"));
  auto read = read_shared_record(key_);
  EXPECT_FALSE(read);
  EXPECT_TRUE(raw_secret(key_)) << "the entry must stay";
}

TEST_F(SigninVault, TextThatIsNotARecordIsNoRecordAndStays) {
  for (std::string_view text : {"", "not json", R"({"v":2,"user_id":"u","refresh_token":"x"})"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(plant_secret(key_, text));
    auto read = read_shared_record(key_);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, std::nullopt);
    EXPECT_EQ(raw_secret(key_), std::string(text));
  }
}

TEST_F(SigninVault, AnotherShellsTextFormsAreRead) {
  ASSERT_TRUE(plant_secret(key_, " [1,\"user-1\",\"rt-0123456789abcdef\"]\n"));
  auto read = read_shared_record(key_);
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->user_id, "user-1");
  EXPECT_EQ((*read)->updated_at, 0);
}

TEST_F(SigninVault, ATextOverTheVaultLimitIsRefusedAndTheOldSecretStays) {
  ASSERT_TRUE(vault_write(key_, valid_record_text()));
  // 53 fixed characters and a 13-digit stamp: 1,214 bytes of identifier and
  // token fit, one more does not.
  auto fits = SharedRecord::create("u", std::string(1213, 't'), 1767225600000);
  ASSERT_EQ(record_to_json(*fits).size(), 1280u);
  EXPECT_TRUE(vault_write(key_, record_to_json(*fits)));
  auto too_long = SharedRecord::create("u", std::string(1214, 't'), 1767225600000);
  EXPECT_FALSE(vault_write(key_, record_to_json(*too_long)));
  EXPECT_EQ(raw_secret(key_), record_to_json(*fits));
}

TEST_F(SigninVault, ALockedKeyringIsAFailureNeverNoRecord) {
  ASSERT_TRUE(vault_write(key_, valid_record_text()));
  ASSERT_TRUE(signin_test::lock_default_collection());
  auto start = std::chrono::steady_clock::now();
  auto read = read_shared_record(key_);
  EXPECT_FALSE(read) << "a locked keyring read as " << (read && *read ? "a record" : "no record");
  EXPECT_FALSE(vault_delete(key_));
  EXPECT_FALSE(vault_write(key_, valid_record_text("user-2")));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kVaultTimeout + 5s);
}

// Each case runs in a process of its own, so the bus address can be changed
// before GLib has connected to anything.
TEST(SigninVaultNoBus, EveryOperationFailsPromptly) {
  ASSERT_EQ(setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvel-no-bus", 1), 0);
  signin_test::expect_vault_fails_promptly();
}

}  // namespace
}  // namespace shared_signin
