// The blocking jobs that change the shared record: each opens a store of its
// own, works under the device lock and writes its one log line after the
// lock is released.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "desktop-shell/shared-signin/src/directory.h"
#include "desktop-shell/shared-signin/src/net/sso_reply.h"
#include "desktop-shell/shared-signin/src/store.h"

namespace signin {

// Success with a truth value, or the error word ("busy", "refused",
// "no-vault", "unavailable", "bad-reply", "bad-token", "bad-ticket").
using JobResult = std::expected<bool, std::string>;

// Refused stays Refused; the others become Other "unavailable" or
// "bad-reply".
[[nodiscard]] shared_signin::SigninError signin_error_from_net(shared_signin::NetError error);

// The page's own access token, sent exactly as received, becomes a client
// session of this shell stored as the shared record. Always true on success;
// a failure leaves the record as it was.
[[nodiscard]] JobResult run_mint_job(const shared_signin::SigninDir& dir,
                                     std::string_view access_token);

// The same for a ticket the page hands over.
[[nodiscard]] JobResult run_adopt_job(const shared_signin::SigninDir& dir, std::string_view ticket);

// Signs out everywhere; true when a record was removed.
[[nodiscard]] JobResult run_forget_job(const shared_signin::SigninDir& dir);

}  // namespace signin
