/*
 * Runs a job on a joinable pthread while the caller blocks in the join, so the job and its name
 * can stay on the caller's stack.
 */
#include "platform/os/thread.h"

#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/os/scoped_init.h"

namespace platform {
namespace {

struct ThreadStart {
  std::string name;
  std::function<void()> job;
};

// An exception that escapes the job ends the process through noexcept; none reaches the caller.
extern "C" void* thread_main(void* arg) noexcept {
  auto* start = static_cast<ThreadStart*>(arg);
  (void)pthread_setname_np(pthread_self(), start->name.c_str());
  start->job();
  return nullptr;
}

using ThreadAttr = ScopedInit<pthread_attr_t, pthread_attr_init, pthread_attr_destroy>;

}  // namespace

std::expected<void, std::string> run_on_thread_with_stack(const char* name, size_t stack_bytes,
                                                          std::function<void()> job) {
  // Linux allows 16 bytes with the terminator, and pthread_setname_np rejects a longer name rather
  // than cutting it.
  ThreadStart start{std::string(std::string_view(name).substr(0, 15)), std::move(job)};
  ThreadAttr attr;
  if (!attr.ok()) return std::unexpected(std::string(std::strerror(ENOMEM)));
  // The pthread calls return the error number instead of setting errno, hence strerror(rc).
  if (int rc = pthread_attr_setstacksize(attr.get(), stack_bytes); rc != 0) {
    return std::unexpected(std::string(std::strerror(rc)));
  }
  pthread_t thread{};
  if (int rc = pthread_create(&thread, attr.get(), thread_main, &start); rc != 0) {
    return std::unexpected(std::string(std::strerror(rc)));
  }
  if (int rc = pthread_join(thread, nullptr); rc != 0) {
    return std::unexpected(std::string(std::strerror(rc)));
  }
  return {};
}

}  // namespace platform
