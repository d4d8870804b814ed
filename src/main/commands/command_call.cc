#include "src/main/commands/command_call.h"

#include <utility>

namespace shell {

Reply::Reply(Sink sink) noexcept : sink_(std::move(sink)) {}

Reply::Reply(Reply&& other) noexcept : sink_(std::exchange(other.sink_, nullptr)) {}

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    abandon();
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

Reply::~Reply() { abandon(); }

void Reply::respond(CommandResult result) noexcept {
  if (!sink_) return;
  // Cleared before the call, so that a sink that destroys this Reply (it may
  // own the call) finds it answered.
  Sink sink = std::exchange(sink_, nullptr);
  sink(std::move(result));
}

void Reply::abandon() noexcept {
  if (sink_) respond(std::unexpected(std::string(kUnansweredReplyText)));
}

}  // namespace shell
