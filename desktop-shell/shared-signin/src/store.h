// The handle through which the shell uses the shared sign-in, and the one
// complete operation of the library: signing out everywhere.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "desktop-shell/shared-signin/src/directory.h"
#include "desktop-shell/shared-signin/src/net/sso_client.h"
#include "desktop-shell/shared-signin/src/vault.h"

namespace shared_signin {

inline constexpr std::chrono::milliseconds kLockWait{std::chrono::seconds(3)};

// Built for one job or one step and dropped after it.
struct SigninStore {
  VaultKey vault;
  SigninDir dir;
  std::chrono::milliseconds lock_wait = kLockWait;
  SsoClient http;
};

// The vault key, the given directory, a lock wait of 3 s and a client of its own.
[[nodiscard]] SigninStore open_signin_store(SigninDir dir);

enum class SigninErrorKind : uint8_t { Busy, Refused, NoVault, Other };
struct SigninError {
  SigninErrorKind kind;
  std::string text;  // for Other: the word itself

  friend bool operator==(const SigninError&, const SigninError&) = default;
};

// "busy", "refused", "no-vault", or the text of Other: what stands for the
// error in replies, log lines and the command line.
[[nodiscard]] std::string signin_error_word(const SigninError& error);

// Under the device lock: tells the server (when a valid record exists),
// deletes the vault entry, writes a newer sign-out marker. True when a valid
// record existed. Busy when the lock was not obtained, NoVault when the vault
// could not be read or cleared (then nothing was changed, or no marker was
// written).
[[nodiscard]] std::expected<bool, SigninError> sign_out_everywhere(SigninStore& store);

}  // namespace shared_signin
