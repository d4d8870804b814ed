#include "src/main/commands/command_call.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/unit/src/main/commands/recorded_answers.h"

namespace shell {
namespace {

TEST(Reply, AnswersOnlyOnce) {
  RecordedAnswers answers;
  {
    Reply reply = answers.reply();
    EXPECT_FALSE(reply.answered());
    reply.respond(platform::Json(nullptr));
    EXPECT_TRUE(reply.answered());
    reply.respond(std::unexpected("late"));
  }
  ASSERT_EQ(answers.got.size(), 1U);
  EXPECT_EQ(answers.got[0], CommandResult(platform::Json(nullptr)));
}

TEST(Reply, ADroppedCallIsAnsweredRatherThanLeftWaiting) {
  RecordedAnswers answers;
  { CommandCall call{.name = "x", .reply = answers.reply()}; }
  ASSERT_EQ(answers.got.size(), 1U);
  EXPECT_EQ(answers.got[0], CommandResult(std::unexpected(std::string(kUnansweredReplyText))));
}

TEST(Reply, MovingHandsOverTheDebt) {
  RecordedAnswers answers;
  Reply first = answers.reply();
  Reply second = std::move(first);
  EXPECT_TRUE(
      first.answered());  // NOLINT(bugprone-use-after-move): a moved-from reply owes nothing
  second.respond(platform::Json(true));
  ASSERT_EQ(answers.got.size(), 1U);
  EXPECT_EQ(answers.got[0], CommandResult(platform::Json(true)));
}

TEST(Reply, AssigningOverAnUnansweredReplyAnswersIt) {
  RecordedAnswers old_answers;
  RecordedAnswers new_answers;
  Reply reply = old_answers.reply();
  reply = new_answers.reply();
  ASSERT_EQ(old_answers.got.size(), 1U);
  EXPECT_EQ(old_answers.got[0], CommandResult(std::unexpected(std::string(kUnansweredReplyText))));
  EXPECT_TRUE(new_answers.got.empty());
  reply.respond(platform::Json(1));
  EXPECT_EQ(new_answers.got.size(), 1U);
}

TEST(Reply, ASinkThatOwnsItsCallMayDestroyItWhileAnswering) {
  // The channel may keep the call alive only until it is answered.
  std::vector<CommandResult> got;
  auto holder = std::make_unique<CommandCall>();
  holder->reply = Reply([&got, &holder](CommandResult r) noexcept {
    got.push_back(std::move(r));
    holder.reset();
  });
  holder->reply.respond(platform::Json("done"));
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(got.size(), 1U);
}

}  // namespace
}  // namespace shell
