#include "src/signin/blocking_job.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "framework/worker_pool.h"

namespace signin {
namespace {

constexpr std::string_view kWorker = "worker";

struct Outcome {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<JobResult> result;

  void set(JobResult value) {
    {
      std::lock_guard lock(mutex);
      if (result) return;
      result = std::move(value);
    }
    done.notify_all();
  }
};

// Travels with the task: whichever way the task ends, run or dropped by the
// pool, the waiting caller gets an answer.
struct Answer {
  explicit Answer(std::shared_ptr<Outcome> o) : outcome(std::move(o)) {}
  Answer(Answer&&) = default;
  Answer& operator=(Answer&&) = delete;
  std::shared_ptr<Outcome> outcome;
  ~Answer() {
    if (outcome) outcome->set(std::unexpected(std::string(kWorker)));
  }
};

}  // namespace

JobResult run_blocking_job(BlockingJob job) {
  auto outcome = std::make_shared<Outcome>();
  bool queued = framework::async_spawn_blocking(
      [answer = Answer(outcome), job = std::move(job)]() mutable noexcept {
        try {
          answer.outcome->set(job());
        } catch (...) {
          // The job's guards have unwound; its answer is "worker".
        }
      });
  if (!queued) return std::unexpected(std::string(kWorker));
  std::unique_lock lock(outcome->mutex);
  outcome->done.wait(lock, [&] { return outcome->result.has_value(); });
  return std::move(*outcome->result);
}

}  // namespace signin
