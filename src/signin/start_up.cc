/*
 * Chooses the address the main window opens first. With the switch on, start_shared_signin opens
 * the store, notes the sign-out stamp and calls shared_session_handoff, which goes from stored
 * record to refreshed session to ticket to hand-off address, each step using the result of the one
 * before. A step that fails ends the chain with a reason, which is logged as one word while the
 * start address is used unchanged.
 */
#include "src/signin/start_up.h"

#include <utility>

#include "desktop-shell/shared-signin/src/lock.h"
#include "desktop-shell/shared-signin/src/marker.h"
#include "desktop-shell/shared-signin/src/net/sso_client.h"
#include "desktop-shell/shared-signin/src/record.h"
#include "desktop-shell/shared-signin/src/url/session_url.h"
#include "desktop-shell/shared-signin/src/vault.h"
#include "platform/url/url.h"
#include "src/signin/last_seen.h"
#include "src/signin/signin_log.h"
#include "src/signin/switch.h"

namespace signin {

std::string_view own_signin_reason_word(OwnSigninReason reason) {
  switch (reason) {
    case OwnSigninReason::NoRecord:
      return "no-record";
    case OwnSigninReason::Refused:
      return "refused";
    case OwnSigninReason::Offline:
      return "offline";
    case OwnSigninReason::Busy:
      return "busy";
    case OwnSigninReason::NoVault:
      return "no-vault";
  }
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // when a new reason has no case.
  return "offline";
}

std::string handoff_next_path(std::string_view start_address) {
  // The start address is the argument as typed; the main window opens its
  // parsed form.
  auto parsed = platform::url_parse(start_address);
  // Text that does not parse is still sanitized, as typed.
  if (!parsed) return shared_signin::sanitize_next_path(start_address);
  return shared_signin::sanitize_next_path(parsed->href());
}

std::expected<std::string, OwnSigninReason> shared_session_handoff(
    shared_signin::SigninStore& store, std::string_view start_address) {
  using shared_signin::NetError;
  // Held as a local until return, so across both server calls: the record read below cannot be
  // replaced by another holder of the lock before the rotated one is written.
  auto lock = shared_signin::DeviceLock::acquire(store.dir, store.lock_wait);
  if (!lock) return std::unexpected(OwnSigninReason::Busy);

  auto record = shared_signin::read_shared_record(store.vault);
  if (!record) return std::unexpected(OwnSigninReason::NoVault);
  // Two levels: an empty outer value is a failed read, an empty inner one a vault without a
  // record.
  if (!*record) return std::unexpected(OwnSigninReason::NoRecord);

  auto refreshed = shared_signin::refresh_session(store.http, (*record)->refresh_token);
  if (!refreshed) {
    // Any other error leaves the record in place, so a later start can try again.
    if (refreshed.error() != NetError::Refused) return std::unexpected(OwnSigninReason::Offline);
    (void)shared_signin::vault_delete(store.vault);
    return std::unexpected(OwnSigninReason::Refused);
  }
  auto rotated = shared_signin::SharedRecord::create((*record)->user_id, refreshed->refresh_token);
  if (!rotated) return std::unexpected(OwnSigninReason::NoVault);
  // Written before the ticket is requested, so that if that request fails offline, the vault
  // already holds the new refresh token for the next start.
  if (!shared_signin::vault_write(store.vault, shared_signin::record_to_json(*rotated))) {
    return std::unexpected(OwnSigninReason::NoVault);
  }

  auto ticket = shared_signin::request_ticket(store.http, refreshed->token);
  if (!ticket) {
    if (ticket.error() != NetError::Refused) return std::unexpected(OwnSigninReason::Offline);
    // The server no longer knows the session: the record just written goes.
    (void)shared_signin::vault_delete(store.vault);
    return std::unexpected(OwnSigninReason::Refused);
  }
  return shared_signin::session_url(*ticket, handoff_next_path(start_address));
}

std::string start_shared_signin(const std::string& start_address) {
  if (!shared_signin_enabled()) {
    signin_log("start: off");
    return start_address;
  }
  auto store = shared_signin::open_signin_store(shared_signin::signin_dir());
  // Before the lock and whatever follows: a sign-out already on disk is known.
  last_signed_out_seen().store(shared_signin::read_signed_out_at(store.dir));

  // The lock is released inside, before the line is written.
  auto handoff = shared_session_handoff(store, start_address);
  if (!handoff) {
    signin_log("start: own sign-in (" + std::string(own_signin_reason_word(handoff.error())) + ")");
    return start_address;
  }
  signin_log("start: shared session \u2192 ticket hand-off");
  return std::move(*handoff);
}

}  // namespace signin
