#include "src/signin/blocking_job.h"

#include <string>
#include <utility>

#include "framework/worker_pool.h"

namespace signin {
namespace {

constexpr std::string_view kWorker = "worker";

shell::CommandResult worker() { return std::unexpected(std::string(kWorker)); }

// Travels with the task: whichever way the task ends, run or dropped by the
// pool, the page gets an answer, and "worker" rather than the channel's
// text for a dropped call.
struct Answer {
  explicit Answer(shell::Reply r) : reply(std::move(r)) {}
  Answer(Answer&&) = default;
  Answer& operator=(Answer&&) = delete;
  ~Answer() { reply.respond(worker()); }
  shell::Reply reply;
};

}  // namespace

shell::CommandResult answer_from_blocking_pool(shell::CommandCall& call, BlockingWork work) {
  bool queued = framework::async_spawn_blocking(
      [answer = Answer(std::move(call.reply)), work = std::move(work)]() mutable noexcept {
        try {
          answer.reply.respond(work());
        } catch (...) {
          // The work's guards have unwound; the answer is "worker".
        }
      });
  // A task the pool refused was destroyed unrun, and its Answer said "worker".
  (void)queued;
  return platform::Json();
}

}  // namespace signin
