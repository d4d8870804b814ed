#include "src/main/commands/dispatcher.h"

#include <utility>

namespace shell {
namespace {

const CommandEntry* find_command(std::span<const CommandEntry> table, std::string_view name) {
  for (const CommandEntry& entry : table) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

bool dispatch_command(std::span<const CommandEntry> table, CommandCall&& call) {
  const CommandEntry* entry = find_command(table, call.name);
  if (entry == nullptr) return false;
  if (entry->run == CommandRun::Async) {
    spawn_async_command(std::move(call), entry->handler);
    return true;
  }
  CommandResult result = entry->handler(call);
  call.reply.respond(std::move(result));
  return true;
}

void spawn_async_command(CommandCall&& call, CommandHandler handler) {
  // Without a pool the task could never run; the call is answered (by its
  // Reply's destructor) rather than left waiting.
  if (!call.spawn) {
    CommandCall dropped = std::move(call);
    return;
  }
  Spawn spawn = call.spawn;
  spawn([owned = std::move(call), handler]() mutable noexcept {
    CommandResult result = handler(owned);
    owned.reply.respond(std::move(result));
  });
}

}  // namespace shell
