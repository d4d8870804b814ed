// The vault with no Secret Service on the session bus (the sandbox's
// --vault=none).
#include <gtest/gtest.h>

#include "tests/e2e/signin/vault_tools.h"

namespace {

TEST(SigninVaultNoService, EveryOperationFailsPromptly) {
  signin_test::expect_vault_fails_promptly();
}

}  // namespace
