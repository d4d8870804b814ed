/*
 * Builds the store and carries out the sign-out of the whole device, which under the device lock
 * ends the server session, deletes the vault entry and then stamps the marker.
 */
#include "desktop-shell/shared-signin/src/store.h"

#include "desktop-shell/shared-signin/src/lock.h"
#include "desktop-shell/shared-signin/src/marker.h"
#include "platform/os/clock.h"

namespace shared_signin {

SigninStore open_signin_store(SigninDir dir) {
  return SigninStore{.vault = shared_vault_key(),
                     .dir = std::move(dir),
                     .lock_wait = kLockWait,
                     .http = sso_client()};
}

std::string signin_error_word(const SigninError& error) {
  switch (error.kind) {
    case SigninErrorKind::Busy:
      return "busy";
    case SigninErrorKind::Refused:
      return "refused";
    case SigninErrorKind::NoVault:
      return "no-vault";
    case SigninErrorKind::Other:
      return error.text;
  }
  // Reached only by a kind outside the enumerators.
  return error.text;
}

std::expected<bool, SigninError> sign_out_everywhere(SigninStore& store) {
  auto lock = DeviceLock::acquire(store.dir, store.lock_wait);
  // Without the lock nothing has been touched yet, so the caller can simply try again.
  if (!lock) return std::unexpected(SigninError{SigninErrorKind::Busy, {}});

  auto record = read_shared_record(store.vault);
  // A vault that cannot be read stops the sign-out before the server or the marker is touched; an
  // absent record does not.
  if (!record) return std::unexpected(SigninError{SigninErrorKind::NoVault, {}});
  // Comes before the deletion, while the refresh token is still at hand.
  if (*record) post_logout(store.http, (*record)->refresh_token);

  // Also when no valid record was read: an entry that is not one goes too.
  if (!vault_delete(store.vault)) return std::unexpected(SigninError{SigninErrorKind::NoVault, {}});
  (void)write_signed_out_at(store.dir, platform::now_unix_ms());
  lock->release();
  // True when a valid record was found, false when there was none to sign out.
  return record->has_value();
}

}  // namespace shared_signin
