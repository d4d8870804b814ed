/*
 * Checks which event names are accepted, and that the two ways of sending to all pages report an
 * invalid name, or a payload that is not JSON text, as an error.
 */
#include "framework/events.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

TEST(EventNames, LettersDigitsAndFourMarks) {
  // The accented letter is more than one byte, none of them an ASCII letter, so it is refused.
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

TEST(EventNames, AWrittenPayloadMustBeJsonText) {
  auto bad_name = event_emit_all_json_text("bad name", "{}");
  ASSERT_FALSE(bad_name);
  EXPECT_EQ(bad_name.error(), invalid_event_name_text("bad name"));
  // The last text starts as a complete object and goes on as script; a check that stopped at the
  // first closing brace would accept it.
  for (const char* text : {"", "{", "{} {}", "alert(1)", R"({"a":1});alert(1))"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(event_emit_all_json_text("orvel://update-progress", text));
  }
}

}  // namespace
}  // namespace framework
