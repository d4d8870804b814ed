// Joins the framework's command channel with the shell: the access check
// over the application's grants, and the framework's calls handed to the
// shell's dispatcher as CommandCall.
#pragma once

#include <memory>

#include "framework/invoke.h"
#include "manifest/app_context.h"

namespace shell {

// The check over `context`'s grants, which it keeps. Main thread only, as
// the channel calls it.
[[nodiscard]] framework::AccessCheck make_access_check(
    std::shared_ptr<const manifest::AppContext> context);

// The invoke handler: the call as a CommandCall to dispatch_app_command, with
// the framework's worker pool for asynchronous commands. Main thread.
[[nodiscard]] bool handle_invocation(framework::Invocation&& call);

}  // namespace shell
