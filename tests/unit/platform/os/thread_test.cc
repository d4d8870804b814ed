#include "platform/os/thread.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <thread>

namespace platform {
namespace {

constexpr size_t kEightMiB = 8 * 1024 * 1024;

TEST(RunOnThreadWithStack, RunsTheJobOnAnotherThreadWithTheStackAskedFor) {
  size_t stack_size = 0;
  std::thread::id job_thread;
  char name[16] = {};
  auto done = run_on_thread_with_stack("app-context", kEightMiB, [&] {
    job_thread = std::this_thread::get_id();
    pthread_attr_t attr;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    ASSERT_EQ(pthread_attr_getstacksize(&attr, &stack_size), 0);
    pthread_attr_destroy(&attr);
    pthread_getname_np(pthread_self(), name, sizeof name);
  });
  ASSERT_TRUE(done) << done.error();
  EXPECT_NE(job_thread, std::this_thread::get_id());
  EXPECT_GE(stack_size, kEightMiB);
  EXPECT_STREQ(name, "app-context");
}

TEST(RunOnThreadWithStack, AnImpossibleStackIsTheSystemsError) {
  bool ran = false;
  auto done = run_on_thread_with_stack("x", 1, [&] { ran = true; });  // below PTHREAD_STACK_MIN
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "Invalid argument");
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace platform
