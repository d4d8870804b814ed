// The credential-vault entry that holds the shared record: the freedesktop
// Secret Service, reached through libsecret. Every call blocks, and none takes
// longer than about kVaultTimeout, even when the keyring is locked and its
// unlock prompt goes unanswered.
#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "desktop-shell/shared-signin/src/record.h"

namespace shared_signin {

struct VaultKey {
  std::string service;
  std::string account;

  friend bool operator==(const VaultKey&, const VaultKey&) = default;
};

// service "zz.orvel.desktop.signin", account "shared": the one entry that all
// of the user's shells share.
[[nodiscard]] VaultKey shared_vault_key();

// The label the entry carries in the keyring: account, a dot, service.
[[nodiscard]] std::string vault_label(const VaultKey& key);

// A locked keyring asks the user to unlock it; an unanswered prompt, a hung
// service or a service that is slow to start counts as a failure after this.
inline constexpr std::chrono::seconds kVaultTimeout{10};

// The vault's limit on a stored secret, in UTF-16 code units (2560 bytes on
// the Windows vault; kept here so that records stay interchangeable).
inline constexpr size_t kVaultMaxSecretUnits = 1280;

// A key the vault can name an entry by. Touches no stored credential.
struct VaultEntry {
  VaultKey key;
};
[[nodiscard]] std::expected<VaultEntry, std::string> open_vault_entry(const VaultKey& key);

// The entry's secret: nullopt when there is no entry. A locked keyring, a
// secret that is not UTF-8 text, and every service failure are errors, never
// "no entry": callers must not take a locked keyring for a signed-out user.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> vault_read_text(
    const VaultKey& key);

// No record (nullopt) for an absent entry and for a stored text that is not a
// valid record; an error when the vault cannot be read.
[[nodiscard]] std::expected<std::optional<SharedRecord>, std::string> read_shared_record(
    const VaultKey& key);

// Creates the entry or replaces its secret. A text longer than the vault's
// limit is refused and the entry keeps its old secret.
[[nodiscard]] std::expected<void, std::string> vault_write(const VaultKey& key,
                                                           std::string_view text);

// Removes the entry; a missing one counts as removed.
[[nodiscard]] std::expected<void, std::string> vault_delete(const VaultKey& key);

}  // namespace shared_signin
