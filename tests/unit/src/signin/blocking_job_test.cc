#include "src/signin/blocking_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "desktop-shell/shared-signin/src/lock.h"
#include "tests/unit/desktop-shell/shared-signin/temp_dir.h"

namespace signin {
namespace {

using shell::CommandResult;

// A call whose answer, and the thread that gave it, the test can wait for.
struct AnsweredCall {
  shell::CommandCall call;
  std::future<std::pair<CommandResult, std::thread::id>> answer;
};

AnsweredCall make_call() {
  auto promise = std::make_shared<std::promise<std::pair<CommandResult, std::thread::id>>>();
  AnsweredCall made{.call = {}, .answer = promise->get_future()};
  made.call.reply = shell::Reply([promise](CommandResult result) noexcept {
    promise->set_value({std::move(result), std::this_thread::get_id()});
  });
  return made;
}

TEST(AnswerFromBlockingPool, AnswersWithTheWorksResultFromThePool) {
  for (const CommandResult& expected :
       {CommandResult(platform::Json(true)), CommandResult(std::unexpected("busy"))}) {
    auto made = make_call();
    (void)answer_from_blocking_pool(made.call, [expected] { return expected; });
    // The caller's reply has gone with the work: answering it now reaches nobody.
    EXPECT_TRUE(made.call.reply.answered());
    auto [result, thread] = made.answer.get();
    EXPECT_EQ(result, expected);
    EXPECT_NE(thread, std::this_thread::get_id());
  }
}

// The caller does not wait: the work is still running when it returns.
TEST(AnswerFromBlockingPool, ReturnsBeforeTheWorkEnds) {
  std::promise<void> release;
  auto made = make_call();
  (void)answer_from_blocking_pool(made.call,
                                  [gate = release.get_future().share()]() -> CommandResult {
                                    gate.wait();
                                    return platform::Json(false);
                                  });
  EXPECT_EQ(made.answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  release.set_value();
  EXPECT_EQ(made.answer.get().first, CommandResult(platform::Json(false)));
}

// Work that ends by a fault answers "worker", and the device lock it held is
// gone: the next job gets it at once.
TEST(AnswerFromBlockingPool, AFaultIsWorkerAndReleasesTheLock) {
  shared_signin::ScopedTempDir temp;
  const shared_signin::SigninDir dir{.path = temp.path() / "signin", .named_by_user = true};
  auto made = make_call();
  (void)answer_from_blocking_pool(made.call, [&dir]() -> CommandResult {
    auto lock = shared_signin::DeviceLock::acquire(dir, std::chrono::milliseconds(0));
    if (!lock) return std::unexpected("busy");
    throw std::runtime_error("fault under the lock");
  });
  EXPECT_EQ(made.answer.get().first, CommandResult(std::unexpected("worker")));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "device.lock"));
  EXPECT_TRUE(shared_signin::DeviceLock::acquire(dir, std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace signin
