// The shell's command handler: the one table of the commands pages call.
#pragma once

#include <span>

#include "src/main/commands/command_call.h"
#include "src/main/commands/dispatcher.h"

namespace shell {

// Every command the shell handles, each with how it runs.
[[nodiscard]] std::span<const CommandEntry> app_commands();

// True when the call names one of app_commands() exactly and was taken;
// false leaves it untouched for the channel to answer "Command {} not found".
// Called on the main thread.
[[nodiscard]] bool dispatch_app_command(CommandCall&& call);

}  // namespace shell
