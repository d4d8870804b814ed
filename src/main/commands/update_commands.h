// The self-update: the page hands over an installer in chunks, the shell
// stores it, reports progress, checks its signature and starts it. All three
// run on the main thread; any page the grants admit may use them.
#pragma once

#include "src/main/commands/command_call.h"

namespace shell {

// "filename" (required), "total" (optional, 0 = not announced): a new empty
// download file, whose path is the answer.
[[nodiscard]] CommandResult orvel_update_begin(CommandCall& call);
// "data" (required, Base64): appended; the answer is the bytes received so
// far, and every page hears "orvel://update-progress".
[[nodiscard]] CommandResult orvel_update_chunk(CommandCall& call);
// Checks and starts the installer; the answer is the path started, and the
// shell ends 0.9 s later.
[[nodiscard]] CommandResult orvel_update_install(CommandCall& call);

}  // namespace shell
