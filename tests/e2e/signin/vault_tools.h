// What the sign-in tests do to the sandbox's keyring behind the library's
// back: plant a secret of any bytes, look at the raw entry, lock the keyring.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "desktop-shell/shared-signin/src/vault.h"

namespace signin_test {

// Stores `bytes` as the entry's secret exactly, valid text or not, in the
// collection of that alias (the default one unless another is named).
[[nodiscard]] bool plant_secret(const shared_signin::VaultKey& key, std::string_view bytes,
                                const char* collection_alias = "default");

// The entry's secret bytes; nullopt when there is no entry. Looks in every
// collection.
[[nodiscard]] std::optional<std::string> raw_secret(const shared_signin::VaultKey& key);

// The entry's stored form in the default collection, as any program sees it.
struct StoredItem {
  std::string label;
  std::map<std::string, std::string> attributes;
  std::string content_type;
  std::string secret;
};
[[nodiscard]] std::optional<StoredItem> default_collection_item(const shared_signin::VaultKey& key);

// Locks the default collection through the Secret Service.
[[nodiscard]] bool lock_default_collection();

// Read, write and delete all fail, and within a few seconds.
void expect_vault_fails_promptly();

// A record text that meets every rule.
[[nodiscard]] std::string valid_record_text(std::string_view user_id = "user-1",
                                            std::string_view token = "rt-0123456789abcdef");

}  // namespace signin_test
