// The five sign-in commands of the panel page. The page-only ones accept the
// application's own panel page in the main window and answer "no" to every
// other caller, also while the shared sign-in is switched off.
#pragma once

#include <functional>
#include <string>

#include "src/main/commands/command_call.h"
#include "src/signin/jobs.h"

namespace signin {

// Synchronous: {"signed_in": bool}, read without the device lock; a vault
// that cannot be read counts as signed out.
[[nodiscard]] shell::CommandResult orvel_signin_state(shell::CommandCall& call);

// Asynchronous: each makes its checks, then runs its job on the blocking
// pool, which answers the page. Mint takes the page's "access" token, share
// its "ticket"; forget signs out everywhere for any caller the grants let
// through; forget_here also signs this window out and loads the built-in
// panel address.
[[nodiscard]] shell::CommandResult orvel_signin_mint(shell::CommandCall& call);
[[nodiscard]] shell::CommandResult orvel_signin_share(shell::CommandCall& call);
[[nodiscard]] shell::CommandResult orvel_signin_forget(shell::CommandCall& call);
[[nodiscard]] shell::CommandResult orvel_signin_forget_here(shell::CommandCall& call);

// On the blocking pool: the forget job, or false without a job when the
// switch is off.
[[nodiscard]] JobResult forget_shared_signin();

// Forget_here's work on the blocking pool once the calling window (by its
// label) has passed the checks: `forget` (forget_shared_signin in the
// command), then the stamp on disk taken as seen, the log line, the window
// cleared and sent to the built-in panel address. From before `forget` until
// the stamp is taken, the sign-out watch leaves the stamp alone, so that the
// window is signed out once, by this sign-out.
[[nodiscard]] shell::CommandResult sign_this_window_out(const std::string& label,
                                                        const std::function<JobResult()>& forget);

}  // namespace signin
