// Joins the framework's command channel with the shell: the access check
// over the application's grants, and the framework's calls handed to the
// shell's dispatcher as CommandCall.
#pragma once

#include "framework/invoke.h"
#include "manifest/app_context.h"

namespace shell {

// The check reads `context`'s grants, so `context` must outlive it (start-up
// keeps the context for the whole run).
[[nodiscard]] framework::AccessCheck make_access_check(const manifest::AppContext& context);

// The invoke handler: the call as a CommandCall to dispatch_app_command, with
// the framework's worker pool for asynchronous commands. Main thread.
[[nodiscard]] bool handle_invocation(framework::Invocation&& call);

}  // namespace shell
