/*
 * Checks that the shared vault key names one fixed entry that opens, and that a key with a missing
 * or unusable part is refused alike by open, read, write and delete.
 */
#include <gtest/gtest.h>

#include "desktop-shell/shared-signin/src/vault.h"

namespace shared_signin {
namespace {

TEST(SharedVaultKey, NamesTheOneSharedEntry) {
  VaultKey key = shared_vault_key();
  EXPECT_EQ(key.service, "zz.orvel.desktop.signin");
  EXPECT_EQ(key.account, "shared");
  EXPECT_EQ(vault_label(key), "shared.zz.orvel.desktop.signin");
  EXPECT_TRUE(open_vault_entry(key));
}

// Refused before the Secret Service is asked anything.
TEST(OpenVaultEntry, AKeyThatCannotNameAnEntryFailsEveryOperation) {
  // Either part may be the empty one. The explicit length 4 keeps the NUL and the x behind it;
  // built from the bare literal, the string would end at "zz" and no longer test an embedded NUL.
  const VaultKey kKeys[] = {
      {.service = "", .account = "shared"},
      {.service = "zz.orvel.desktop.signin", .account = ""},
      {.service = "zz.\xFF", .account = "shared"},
      {.service = std::string("zz\0x", 4), .account = "shared"},
  };
  for (const auto& key : kKeys) {
    SCOPED_TRACE(key.service + "/" + key.account);
    EXPECT_FALSE(open_vault_entry(key));
    EXPECT_FALSE(read_shared_record(key));
    EXPECT_FALSE(vault_write(key, "{}"));
    EXPECT_FALSE(vault_delete(key));
  }
}

}  // namespace
}  // namespace shared_signin
