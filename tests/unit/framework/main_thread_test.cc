/*
 * Checks how work is handed from other threads to the thread that runs the GLib main loop. A
 * MainLoopScope marks the time during which jobs are accepted: the thread that creates it counts
 * as the main thread, and its end releases those still waiting. Jobs from workers run only while
 * the loop is iterated, so a test has to run the loop before it joins a worker that waits for a
 * result.
 */
#include "framework/main_thread.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

namespace framework {
namespace {

// Runs a GMainLoop on the test's thread, as the application's run does,
// until quit() or a time limit.
class LoopFixture : public ::testing::Test {
 protected:
  void run_loop() {
    // Turns a lost quit into a failed test after ten seconds, where the run would otherwise hang.
    const guint limit = g_timeout_add_seconds(
        10,
        [](gpointer loop) -> gboolean {
          ADD_FAILURE() << "the loop ran into its time limit";
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    g_main_loop_run(loop_);
    g_source_remove(limit);
  }
  void quit() { g_main_loop_quit(loop_); }
  void TearDown() override { g_main_loop_unref(loop_); }

  // Uses the default context, the same one the tests ask about pending work with a null pointer.
  GMainLoop* loop_ = g_main_loop_new(nullptr, FALSE);
};

TEST_F(LoopFixture, WorkerGetsTheResultComputedOnTheMainThread) {
  MainLoopScope scope;
  const auto main_id = std::this_thread::get_id();
  std::expected<std::thread::id, std::string> seen;
  std::thread worker([&] {
    EXPECT_FALSE(is_main_thread());
    seen = run_on_main_and_wait([] { return std::this_thread::get_id(); });
    // Queued only after the result has arrived, so the loop cannot end while the worker still
    // waits for it.
    run_on_main([this] { quit(); });
  });
  run_loop();
  worker.join();
  ASSERT_TRUE(seen.has_value()) << seen.error();
  EXPECT_EQ(*seen, main_id);
}

TEST_F(LoopFixture, MainThreadRunsAtOnceWithoutWaitingForItself) {
  MainLoopScope scope;
  int ran = 0;
  // No loop is running here, so a job that was queued instead of run at once would block this
  // thread for good.
  auto result = run_on_main_and_wait([&] { ran = 1; });
  EXPECT_TRUE(result.has_value());
  EXPECT_EQ(ran, 1);
}

TEST_F(LoopFixture, WaitersAreReleasedWhenTheLoopEnds) {
  std::promise<std::expected<int, std::string>> result;
  std::thread worker;
  {
    MainLoopScope scope;
    worker = std::thread([&] {
      // The loop is never iterated again after quit(): this job cannot run.
      result.set_value(run_on_main_and_wait([] { return 1; }));
    });
    // Wait until the worker's job is queued, then end the loop without
    // running it.
    for (int i = 0; i < 5000 && !g_main_context_pending(nullptr); ++i) g_usleep(1000);
    // The wait is bounded at 5000 naps of one millisecond, about five seconds.
    ASSERT_TRUE(g_main_context_pending(nullptr));
  }
  worker.join();
  auto value = result.get_future().get();
  ASSERT_FALSE(value.has_value());
  EXPECT_EQ(value.error(), "event loop is not running");
}

TEST(MainThread, RefusesWorkWhenNoLoopRuns) {
  std::expected<void, std::string> waited;
  // Starts as true so that the false expected below must come from the call.
  bool queued = true;
  std::thread worker([&] {
    waited = run_on_main_and_wait([] {});
    queued = run_on_main([] {});
  });
  worker.join();
  EXPECT_FALSE(waited.has_value());
  EXPECT_FALSE(queued);
}

TEST_F(LoopFixture, JobsOfAnEndedLoopNeverRunInTheNextOne) {
  std::atomic<bool> stale_ran = false;
  {
    MainLoopScope scope;
    std::thread worker([&] { EXPECT_TRUE(run_on_main([&] { stale_ran = true; })); });
    // Joined inside the scope, so the job is certainly queued before the scope ends.
    worker.join();
  }
  MainLoopScope scope;
  std::thread worker([this] { run_on_main([this] { quit(); }); });
  run_loop();
  worker.join();
  EXPECT_FALSE(stale_ran);
}

}  // namespace
}  // namespace framework
