/*
 * Checks the JSON helpers: json_parse takes one complete value or gives nothing, the typed
 * accessors answer with an empty result instead of converting, and json_write gives compact text.
 */
#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(JsonParse, RejectsMalformedAndTrailingText) {
  using namespace std::string_view_literals;
  // The sv literals keep their full length, so the NUL bytes and what follows them reach the
  // parser.
  for (std::string_view text : {""sv, "{"sv, "{\"a\":1} x"sv, "[1,]"sv, "nul"sv,
                                "{\"a\":1}\0x"sv,              // the parser stops at a NUL
                                "{\"a\":1}\0"sv,               // a NUL is no white space
                                "\"a\0b\""sv,                  // nor text inside a string
                                "\xEF\xBB\xBF{\"a\":1}"sv}) {  // nor is a byte-order mark
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_FALSE(json_parse(text).has_value());
  }
  EXPECT_TRUE(json_parse(" {\"a\": [1, 2]} ").has_value());
}

TEST(JsonMembers, AnswerNothingForAbsentOrMistypedMembers) {
  auto value = json_parse(R"({"s":"x","b":true,"n":1.5,"i":-3,"big":18446744073709551615})");
  ASSERT_TRUE(value);
  EXPECT_EQ(*json_string(*value, "s"), "x");
  EXPECT_EQ(json_string(*value, "b"), nullptr);
  EXPECT_EQ(json_bool(*value, "b"), true);
  EXPECT_EQ(json_bool(*value, "s"), std::nullopt);
  EXPECT_EQ(json_number(*value, "n"), 1.5);
  EXPECT_EQ(json_int64(*value, "i"), -3);
  EXPECT_EQ(json_int64(*value, "n"), std::nullopt);
  // 18446744073709551615 is above the int64_t maximum of 9223372036854775807.
  EXPECT_EQ(json_int64(*value, "big"), std::nullopt);  // would wrap
  EXPECT_EQ(json_member(*value, "missing"), nullptr);
  // A value that is not an object has no members, so the lookup gives nullptr here too.
  EXPECT_EQ(json_member(Json::array(), "s"), nullptr);
}

TEST(JsonWrite, IsCompactAndSurvivesInvalidUtf8) {
  EXPECT_EQ(json_write(Json{{"a", 1}}), R"({"a":1})");
  // The byte 0xFF cannot occur in UTF-8, and the library's default dump would throw on it.
  EXPECT_NO_FATAL_FAILURE((void)json_write(Json(std::string("\xff"))));
}

}  // namespace
}  // namespace platform
