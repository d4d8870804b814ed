// The own page's readiness call and its request to be shown.
#pragma once

#include "src/main/commands/command_call.h"

namespace shell {

// null to the own panel page in the main window; changes nothing.
[[nodiscard]] CommandResult orvel_app_ready(CommandCall& call);

// Shows the main window on its own page's request; also serves
// "orvel_gate_show".
[[nodiscard]] CommandResult orvel_gate_open(CommandCall& call);

}  // namespace shell
