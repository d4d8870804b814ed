/*
 * Binds the names pages call to handler functions and sets for each whether it runs inline or on
 * the worker pool. Both functions here read the same constant table, so the list given out is
 * exactly what a call is matched against. A Sync entry has been answered when dispatch returns; an
 * Async entry has moved the call into a task that owns and answers it.
 */
#include "src/main/commands/app_commands.h"

#include <array>
#include <utility>

#include "src/main/commands/readiness_commands.h"
#include "src/main/commands/speech_commands.h"
#include "src/main/commands/update_commands.h"
#include "src/main/commands/window_commands.h"
#include "src/signin/signin_commands.h"

namespace shell {
namespace {

// The other granted names join this table with the commands that serve
// them; until then a call to one of them is simply not found.
constexpr std::array kAppCommands{
    CommandEntry{"tts_stop", tts_stop, CommandRun::Sync},
    CommandEntry{"tts_speak", tts_speak, CommandRun::Sync},
    CommandEntry{"tts_available", tts_available, CommandRun::Sync},
    CommandEntry{"orvel_gate_open", orvel_gate_open, CommandRun::Sync},
    CommandEntry{"orvel_gate_show", orvel_gate_open, CommandRun::Sync},
    CommandEntry{"orvel_app_ready", orvel_app_ready, CommandRun::Sync},
    CommandEntry{"orvel_window_ctl", orvel_window_ctl, CommandRun::Async},
    CommandEntry{"orvel_open_window", orvel_open_window, CommandRun::Async},
    CommandEntry{"orvel_open_app_window", orvel_open_app_window, CommandRun::Sync},
    CommandEntry{"orvel_signin_mint", signin::orvel_signin_mint, CommandRun::Async},
    CommandEntry{"orvel_signin_share", signin::orvel_signin_share, CommandRun::Async},
    CommandEntry{"orvel_signin_state", signin::orvel_signin_state, CommandRun::Sync},
    CommandEntry{"orvel_signin_forget", signin::orvel_signin_forget, CommandRun::Async},
    CommandEntry{"orvel_signin_forget_here", signin::orvel_signin_forget_here, CommandRun::Async},
    CommandEntry{"orvel_update_begin", orvel_update_begin, CommandRun::Sync},
    CommandEntry{"orvel_update_chunk", orvel_update_chunk, CommandRun::Sync},
    CommandEntry{"orvel_update_install", orvel_update_install, CommandRun::Sync},
};

}  // namespace

// The span views a constant table, so it stays valid for the whole run.
std::span<const CommandEntry> app_commands() { return kAppCommands; }

bool dispatch_app_command(CommandCall&& call) {
  // std::move is only a cast here: without a matching name nothing is moved, so after false the
  // caller still holds the whole call, its reply included.
  return dispatch_command(kAppCommands, std::move(call));
}

}  // namespace shell
