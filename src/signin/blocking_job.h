// Runs a sign-in command's blocking work on the run time's pool for blocking
// work and answers the page from there, so that the command's task gives its
// worker back at once: a page's sign-in calls waiting on the lock or the
// server never hold up the other asynchronous commands.
#pragma once

#include <functional>

#include "src/main/commands/command_call.h"

namespace signin {

using BlockingWork = std::move_only_function<shell::CommandResult()>;

// Moves the call's reply into a task on the blocking pool that runs `work`
// and answers with its result, or with "worker" when the task cannot be
// started, is dropped unrun, or `work` ends by a fault (a device lock it
// held is released as its guard unwinds). Returns at once. The dispatcher's
// answer to the reply left behind reaches nobody, so what this returns is
// only a placeholder.
[[nodiscard]] shell::CommandResult answer_from_blocking_pool(shell::CommandCall& call,
                                                             BlockingWork work);

}  // namespace signin
