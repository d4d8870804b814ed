#include "framework/events.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

TEST(EventNames, LettersDigitsAndFourMarks) {
  const std::pair<std::string_view, bool> kCases[] = {
      {"orvel://update-progress", true},
      {"a_b:c/d-e", true},
      {"A9", true},
      {"", false},
      {"a b", false},
      {"a.b", false},
      {"a*", false},
      {"é", false},
      {"a\n", false},
  };
  for (const auto& [name, valid] : kCases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(is_valid_event_name(name), valid);
  }
}

TEST(EventNames, AnInvalidNameIsNotSentAnywhere) {
  auto sent = event_emit_all("bad name", platform::Json(nullptr));
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error(), invalid_event_name_text("bad name"));
}

}  // namespace
}  // namespace framework
