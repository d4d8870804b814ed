#include "src/main/commands/dispatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "tests/unit/src/main/commands/recorded_answers.h"

namespace shell {
namespace {

CommandResult answer_sync(CommandCall& call) { return platform::Json("sync:" + call.name); }
CommandResult answer_async(CommandCall& call) {
  return platform::Json("async:" + call.args.value("n", std::string()));
}

constexpr std::array kTable{
    CommandEntry{"say", answer_sync, CommandRun::Sync},
    CommandEntry{"later", answer_async, CommandRun::Async},
};

TEST(DispatchCommand, SyncCommandIsAnsweredBeforeItReturns) {
  RecordedAnswers answers;
  CommandCall call{.name = "say", .reply = answers.reply()};
  EXPECT_TRUE(dispatch_command(kTable, std::move(call)));
  ASSERT_EQ(answers.got.size(), 1U);
  EXPECT_EQ(answers.got[0], CommandResult(platform::Json("sync:say")));
}

TEST(DispatchCommand, UnknownNameLeavesTheCallToTheChannel) {
  RecordedAnswers answers;
  CommandCall call{.name = "sa", .reply = answers.reply()};
  EXPECT_FALSE(dispatch_command(kTable, std::move(call)));
  EXPECT_TRUE(answers.got.empty());
  EXPECT_EQ(call.name, "sa");  // NOLINT(bugprone-use-after-move): false means not taken
  EXPECT_FALSE(call.reply.answered());
  call.reply.respond(std::unexpected("Command sa not found"));
}

TEST(DispatchCommand, AsyncCommandRunsOnTheSpawnedTaskWithItsWholeCall) {
  RecordedAnswers answers;
  std::vector<Task> pool;
  CommandCall call{
      .name = "later", .args = {{"n", "7"}}, .reply = answers.reply(), .spawn = [&pool](Task task) {
        pool.push_back(std::move(task));
      }};
  EXPECT_TRUE(dispatch_command(kTable, std::move(call)));
  EXPECT_TRUE(answers.got.empty());  // the dispatcher returned before the task ran
  ASSERT_EQ(pool.size(), 1U);
  std::thread worker([task = std::move(pool[0])]() mutable { task(); });
  worker.join();
  ASSERT_EQ(answers.got.size(), 1U);
  EXPECT_EQ(answers.got[0], CommandResult(platform::Json("async:7")));
}

TEST(DispatchCommand, AsyncTaskThatNeverRunsStillAnswers) {
  RecordedAnswers answers;
  CommandCall call{.name = "later", .reply = answers.reply(), .spawn = [](Task task) {
                     Task dropped = std::move(task);
                   }};
  EXPECT_TRUE(dispatch_command(kTable, std::move(call)));
  ASSERT_EQ(answers.got.size(), 1U);
  EXPECT_EQ(answers.got[0], CommandResult(std::unexpected(std::string(kUnansweredReplyText))));
}

TEST(DispatchCommand, AsyncWithoutAPoolStillAnswers) {
  RecordedAnswers answers;
  CommandCall call{.name = "later", .reply = answers.reply()};
  EXPECT_TRUE(dispatch_command(kTable, std::move(call)));
  ASSERT_EQ(answers.got.size(), 1U);
  EXPECT_FALSE(answers.got[0].has_value());
}

}  // namespace
}  // namespace shell
