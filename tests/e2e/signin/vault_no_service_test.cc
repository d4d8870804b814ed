// The vault with no Secret Service on the session bus (the sandbox's
// --vault=none).
#include <gtest/gtest.h>

#include <chrono>

#include "desktop-shell/shared-signin/src/vault.h"
#include "tests/e2e/signin/vault_tools.h"

namespace shared_signin {
namespace {

using namespace std::chrono_literals;
using signin_test::valid_record_text;

TEST(SigninVaultNoService, EveryOperationFailsPromptly) {
  VaultKey key = shared_vault_key();
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(read_shared_record(key));
  EXPECT_FALSE(vault_write(key, valid_record_text()));
  EXPECT_FALSE(vault_delete(key));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
}  // namespace shared_signin
