/*
 * Gives each call one answer: copies of a responder share a state, and whoever takes the sink out
 * of it first answers.
 */
#include "framework/invoke.h"

#include <mutex>
#include <utility>

namespace framework {

struct InvokeResponder::State {
  explicit State(Sink s) : sink(std::move(s)) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    // The sink is still set here only if nobody answered.
    if (sink) sink(std::unexpected(std::string(kNoAnswerText)));
  }

  std::mutex mutex;
  Sink sink;
};

InvokeResponder::InvokeResponder(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

void InvokeResponder::respond(InvokeResult result) const noexcept {
  if (!state_) return;
  Sink sink;
  {
    std::lock_guard lock(state_->mutex);
    // Taking the sink under the lock lets one of several racing threads win; it runs after
    // unlocking, so it may call answered() without deadlock.
    sink = std::exchange(state_->sink, nullptr);
  }
  if (sink) sink(std::move(result));
}

bool InvokeResponder::answered() const noexcept {
  if (!state_) return true;
  std::lock_guard lock(state_->mutex);
  return !state_->sink;
}

std::string command_not_found_text(std::string_view key) {
  return "Command " + std::string(key) + " not found";
}

std::string plugin_not_found_text(std::string_view plugin) {
  return "plugin " + std::string(plugin) + " not found";
}

}  // namespace framework
