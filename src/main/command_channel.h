// Joins the framework's command channel with the shell: the access check
// over the application's grants, and the framework's calls handed to the
// shell's dispatcher as CommandCall.
#pragma once

#include <memory>
#include <string>

#include "framework/invoke.h"
#include "manifest/app_context.h"
#include "src/main/commands/command_call.h"

namespace shell {

// The check over `context`'s grants, which it keeps. Main thread only, as
// the channel calls it.
[[nodiscard]] framework::AccessCheck make_access_check(
    std::shared_ptr<const manifest::AppContext> context);

// The Reply of a call to `command`: answers through `responder` unless the
// dispatcher has `declined` the call (the channel answers that one), and
// writes one line naming the command to standard error when it is destroyed
// unanswered.
[[nodiscard]] Reply make_channel_reply(framework::InvokeResponder responder, std::string command,
                                       std::shared_ptr<const bool> declined);

// The invoke handler: the call as a CommandCall to dispatch_app_command, with
// the framework's worker pool for asynchronous commands. Main thread.
[[nodiscard]] bool handle_invocation(framework::Invocation&& call);

}  // namespace shell
