#include "framework/worker_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace framework {
namespace {

using namespace std::chrono_literals;

// Counts finished tasks and the threads they ran on.
struct Done {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
  bool on_caller = false;

  bool wait_for(int n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return count >= n; });
  }
};

TEST(WorkerPool, BothPoolsRunTasksOffTheCallingThread) {
  auto done = std::make_shared<Done>();
  const auto caller = std::this_thread::get_id();
  auto task = [done, caller]() noexcept {
    std::lock_guard lock(done->mutex);
    done->on_caller = done->on_caller || std::this_thread::get_id() == caller;
    ++done->count;
    done->changed.notify_all();
  };
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(async_spawn(task));
    ASSERT_TRUE(async_spawn_blocking(task));
  }
  ASSERT_TRUE(done->wait_for(16));
  EXPECT_FALSE(done->on_caller);
}

TEST(WorkerPool, BlockingJobsDoNotHoldUpTheWorkerPool) {
  // Shared with the jobs, which may outlive a failed test.
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    int blocked = 0;
  };
  auto gate = std::make_shared<Gate>();
  // More blocked jobs than the worker pool has threads.
  constexpr int kBlocked = 32;
  for (int i = 0; i < kBlocked; ++i) {
    ASSERT_TRUE(async_spawn_blocking([gate]() noexcept {
      std::unique_lock lock(gate->mutex);
      ++gate->blocked;
      gate->changed.notify_all();
      gate->changed.wait_for(lock, 10s, [&] { return gate->release; });
      --gate->blocked;
      gate->changed.notify_all();
    }));
  }
  {
    std::unique_lock lock(gate->mutex);
    ASSERT_TRUE(gate->changed.wait_for(lock, 10s, [&] { return gate->blocked == kBlocked; }));
  }
  auto done = std::make_shared<Done>();
  ASSERT_TRUE(async_spawn([done]() noexcept {
    std::lock_guard lock(done->mutex);
    ++done->count;
    done->changed.notify_all();
  }));
  EXPECT_TRUE(done->wait_for(1));
  std::unique_lock lock(gate->mutex);
  gate->release = true;
  gate->changed.notify_all();
  EXPECT_TRUE(gate->changed.wait_for(lock, 10s, [&] { return gate->blocked == 0; }));
}

TEST(WorkerPool, AnEmptyTaskIsRefused) {
  EXPECT_FALSE(async_spawn(WorkerTask{}));
  EXPECT_FALSE(async_spawn_blocking(WorkerTask{}));
}

}  // namespace
}  // namespace framework
