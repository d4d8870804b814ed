#include "framework/main_thread.h"

#include <glib.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace framework {
namespace {

// One job that a worker waits for. The waiter returns when the job is done
// or cancelled; a cancelled job never runs, because its closure may hold
// references into the waiter's stack.
struct WaitedJob {
  std::function<void()> fn;
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  bool cancelled = false;
};

struct LoopState {
  std::mutex mutex;
  std::thread::id main_thread = std::this_thread::get_id();
  bool running = false;
  // Bumped with every MainLoopScope, so that a job queued for one loop never
  // runs inside a later one.
  unsigned generation = 0;
  std::vector<std::weak_ptr<WaitedJob>> waiting;
};

LoopState& loop_state() {
  // Built during static initialisation, which runs on the process's main
  // thread: until a MainLoopScope says otherwise, that is the main thread.
  static LoopState state;
  return state;
}
[[maybe_unused]] const LoopState& kInitialised = loop_state();

struct QueuedJob {
  std::function<void()> fn;
  unsigned generation;
};

gboolean run_queued_job(gpointer data) noexcept {
  auto& job = *static_cast<QueuedJob*>(data);
  auto& state = loop_state();
  {
    std::lock_guard lock(state.mutex);
    if (!state.running || state.generation != job.generation) return G_SOURCE_REMOVE;
  }
  job.fn();
  return G_SOURCE_REMOVE;
}

void free_queued_job(gpointer data) noexcept {
  const std::unique_ptr<QueuedJob> job(static_cast<QueuedJob*>(data));
}

bool queue(std::function<void()> fn) {
  auto& state = loop_state();
  unsigned generation = 0;
  {
    std::lock_guard lock(state.mutex);
    if (!state.running) return false;
    generation = state.generation;
  }
  auto job = std::make_unique<QueuedJob>(QueuedJob{std::move(fn), generation});
  // g_main_context_invoke_full runs at once on the thread that owns the
  // context and queues an idle source on any other; MainLoopScope keeps the
  // context owned by the main thread, so a worker never runs the job itself.
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_queued_job, job.release(),
                             free_queued_job);
  return true;
}

}  // namespace

bool is_main_thread() noexcept {
  auto& state = loop_state();
  std::lock_guard lock(state.mutex);
  return state.main_thread == std::this_thread::get_id();
}

void assert_main_thread() noexcept {
  if (is_main_thread()) return;
  std::fputs("framework: a window operation ran off the main thread\n", stderr);
  std::abort();
}

bool run_on_main(std::function<void()> fn) { return queue(std::move(fn)); }

std::expected<void, std::string> run_on_main_and_wait_void(std::function<void()> fn) {
  if (is_main_thread()) {
    fn();
    return {};
  }
  auto job = std::make_shared<WaitedJob>();
  job->fn = std::move(fn);
  auto& state = loop_state();
  {
    std::lock_guard lock(state.mutex);
    if (!state.running) return std::unexpected("event loop is not running");
    std::erase_if(state.waiting, [](const auto& w) { return w.expired(); });
    state.waiting.push_back(job);
  }
  const bool queued = queue([job] {
    std::unique_lock lock(job->mutex);
    if (job->cancelled) return;
    lock.unlock();
    job->fn();
    lock.lock();
    job->done = true;
    job->cv.notify_all();
  });
  std::unique_lock lock(job->mutex);
  if (!queued) job->cancelled = true;
  job->cv.wait(lock, [&] { return job->done || job->cancelled; });
  if (!job->done) return std::unexpected("event loop is not running");
  return {};
}

MainLoopScope::MainLoopScope() {
  auto& state = loop_state();
  std::lock_guard lock(state.mutex);
  if (state.running) {
    std::fputs("framework: a second event loop was started\n", stderr);
    std::abort();
  }
  if (!g_main_context_acquire(nullptr)) {
    std::fputs("framework: another thread owns the main context\n", stderr);
    std::abort();
  }
  state.main_thread = std::this_thread::get_id();
  state.running = true;
  ++state.generation;
}

MainLoopScope::~MainLoopScope() {
  auto& state = loop_state();
  std::vector<std::weak_ptr<WaitedJob>> waiting;
  {
    std::lock_guard lock(state.mutex);
    state.running = false;
    waiting.swap(state.waiting);
  }
  g_main_context_release(nullptr);
  // Jobs still queued will find the loop gone and not run; release their
  // waiters now rather than leaving them blocked for ever.
  for (const auto& weak : waiting) {
    auto job = weak.lock();
    if (!job) continue;
    std::lock_guard lock(job->mutex);
    if (!job->done) {
      job->cancelled = true;
      job->cv.notify_all();
    }
  }
}

}  // namespace framework
