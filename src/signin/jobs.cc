/*
 * Turns a page's access token or ticket into a stored client session, and ends the shared sign-in.
 * Mint and adopt differ only in the ticket source they pass to one common routine, which does the
 * locked work; its outcome then goes through one place that logs it and reduces it to a word.
 * Forget leaves the work to the store's own sign-out and logs for itself.
 */
#include "src/signin/jobs.h"

#include <functional>
#include <utility>

#include "desktop-shell/shared-signin/src/lock.h"
#include "desktop-shell/shared-signin/src/net/sso_client.h"
#include "desktop-shell/shared-signin/src/record.h"
#include "desktop-shell/shared-signin/src/text.h"
#include "desktop-shell/shared-signin/src/vault.h"
#include "src/signin/signin_log.h"

namespace signin {
namespace {

using shared_signin::SigninError;
using shared_signin::SigninErrorKind;

SigninError other(std::string word) { return SigninError{SigninErrorKind::Other, std::move(word)}; }

using TicketSource =
    std::function<std::expected<std::string, SigninError>(shared_signin::SsoClient& http)>;

// Under the device lock: a ticket, then a client session for it, stored as
// the shared record. The lock is this function's own, so it is released on
// every way out, before the caller logs.
std::expected<void, SigninError> store_session_for_ticket(shared_signin::SigninStore& store,
                                                          const TicketSource& ticket_source) {
  // Taken before the ticket source runs and held through the vault write, so no other holder of
  // this lock can change the record halfway through the exchange.
  auto lock = shared_signin::DeviceLock::acquire(store.dir, store.lock_wait);
  if (!lock) return std::unexpected(SigninError{SigninErrorKind::Busy, {}});

  auto ticket = ticket_source(store.http);
  if (!ticket) return std::unexpected(std::move(ticket.error()));
  // Nothing has been written up to here: a refused ticket or a failed session returns early and an
  // existing record stays in place.
  auto session = shared_signin::create_client_session(store.http, *ticket);
  if (!session) return std::unexpected(signin_error_from_net(session.error()));
  // The session's access token is this call's own and is not kept.
  auto record = shared_signin::SharedRecord::create(session->user_id, session->refresh_token);
  if (!record) return std::unexpected(SigninError{SigninErrorKind::NoVault, {}});
  // The write comes last, once the ticket, the session and the record have all succeeded.
  if (!shared_signin::vault_write(store.vault, shared_signin::record_to_json(*record))) {
    return std::unexpected(SigninError{SigninErrorKind::NoVault, {}});
  }
  return {};
}

// The outcome arrives as a finished argument, so the locked routine has already returned and
// dropped its lock when the log line is written. Success is always true here; false is a result
// only forget can give.
JobResult logged(std::string_view job, std::expected<void, SigninError> outcome) {
  if (!outcome) {
    std::string word = shared_signin::signin_error_word(outcome.error());
    signin_log(std::string(job) + ": " + word);
    return std::unexpected(std::move(word));
  }
  signin_log(std::string(job) + ": shared record written");
  return true;
}

// Trimming only decides emptiness: the server gets the text as received.
bool blank(std::string_view text) { return shared_signin::trim_white_space(text).empty(); }

}  // namespace

// Only a refusal keeps a kind of its own; the other failures travel as Other with the word the
// page will receive.
SigninError signin_error_from_net(shared_signin::NetError error) {
  switch (error) {
    case shared_signin::NetError::Refused:
      return SigninError{SigninErrorKind::Refused, {}};
    case shared_signin::NetError::Unavailable:
      return other("unavailable");
    case shared_signin::NetError::BadReply:
      return other("bad-reply");
  }
  // Reached only by a value that none of the cases names; it is reported like an unreachable
  // server.
  return other("unavailable");
}

JobResult run_mint_job(const shared_signin::SigninDir& dir, std::string_view access_token) {
  auto store = shared_signin::open_signin_store(dir);
  // A token of nothing but white space ends here, before the lock is taken or the server asked.
  if (blank(access_token)) return logged("mint", std::unexpected(other("bad-token")));
  return logged("mint", store_session_for_ticket(
                            store,
                            [access_token](shared_signin::SsoClient& http)
                                -> std::expected<std::string, SigninError> {
                              // The captured view needs no copy, because the source is called
                              // before run_mint_job returns.
                              auto ticket = shared_signin::request_ticket(http, access_token);
                              if (!ticket)
                                return std::unexpected(signin_error_from_net(ticket.error()));
                              return std::move(*ticket);
                            }));
}

JobResult run_adopt_job(const shared_signin::SigninDir& dir, std::string_view ticket) {
  auto store = shared_signin::open_signin_store(dir);
  if (blank(ticket)) return logged("adopt", std::unexpected(other("bad-ticket")));
  return logged(
      "adopt",
      store_session_for_ticket(
          store, [ticket](shared_signin::SsoClient&) -> std::expected<std::string, SigninError> {
            // The page already holds a ticket, so the client goes unused and the first request is
            // the one that creates the session.
            return std::string(ticket);
          }));
}

JobResult run_forget_job(const shared_signin::SigninDir& dir) {
  auto store = shared_signin::open_signin_store(dir);
  auto removed = shared_signin::sign_out_everywhere(store);
  if (!removed) {
    std::string word = shared_signin::signin_error_word(removed.error());
    signin_log("forget: " + word);
    return std::unexpected(std::move(word));
  }
  signin_log(*removed ? "forget: record removed" : "forget: no record");
  // False is a success too: the sign-out went through but there was no record to remove.
  return *removed;
}

}  // namespace signin
