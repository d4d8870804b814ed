// The page's window commands: change the calling window, open a further
// window in this process, start another shell process.
#pragma once

#include "src/main/commands/command_call.h"

namespace shell {

// {op, width?, height?}: "size", "close", "front", "framed", "frameless",
// "maximize" or "fullscreen", on the calling window. Asynchronous.
[[nodiscard]] CommandResult orvel_window_ctl(CommandCall& call);

// {url, width?, height?, label?, title?}: an https address on the panel host
// in a new window, or the open window of that label brought to the front.
// Asynchronous.
[[nodiscard]] CommandResult orvel_open_window(CommandCall& call);

// {url}: a new process of the shell with the address as its only argument.
// Synchronous.
[[nodiscard]] CommandResult orvel_open_app_window(CommandCall& call);

}  // namespace shell
