// Matches a page call's name against a table of commands and runs the one
// it names, inline or on the worker pool.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "src/main/commands/command_call.h"

namespace shell {

enum class CommandRun : uint8_t {
  // Runs to its end on the calling thread (the event loop's), holding up
  // every window while it runs.
  Sync,
  // Runs on the worker pool; the dispatcher returns at once.
  Async,
};

// A command reads what it needs from the call and returns its answer; the
// dispatcher or the launcher sends that answer.
using CommandHandler = CommandResult (*)(CommandCall& call);

struct CommandEntry {
  std::string_view name;
  CommandHandler handler;
  CommandRun run;
};

// True when `table` names the call (exact byte match) and the call was taken:
// answered already (Sync) or moved into a task (Async). False leaves `call`
// untouched and unanswered, for the channel to answer
// "Command {} not found".
[[nodiscard]] bool dispatch_command(std::span<const CommandEntry> table, CommandCall&& call);

// The launcher of an asynchronous command: moves the call into a task on
// `call.spawn`, which runs `handler` and answers. Returns at once.
void spawn_async_command(CommandCall&& call, CommandHandler handler);

}  // namespace shell
