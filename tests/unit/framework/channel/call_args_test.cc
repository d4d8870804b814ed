#include "framework/channel/call_args.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace framework {
namespace {

// An object holding `levels` - 1 arrays inside each other: `levels` deep.
std::string nested(std::size_t levels) {
  std::string text = "{\"a\":";
  text.append(levels - 1, '[');
  text.append(levels - 1, ']');
  text += "}";
  return text;
}

TEST(JsonNestingDepth, CountsOpenContainersOutsideStrings) {
  struct Case {
    std::string_view text;
    std::size_t depth;
  };
  const Case kCases[] = {
      {"", 0},
      {"1", 0},
      {"{}", 1},
      {"[[],[[]]]", 3},
      {R"({"a":{"b":[1,{"c":2}]}})", 4},
      {R"({"a":"[[[[{{{{"})", 1},         // brackets in a string
      {R"({"a":"x\"[[[[","b":[]})", 2},   // an escaped quote does not end the string
      {R"({"a":"x\\","b":[[]]})", 3},     // an escaped backslash does
      {R"({"a":"unterminated [[[[)", 1},  // malformed: the parser's to refuse
      {"]]]{", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json_nesting_depth(c.text), c.depth);
  }
}

// The scan as it first was, a character at a time, for the one that jumps
// from quote to quote to be held against.
std::size_t reference_depth(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i++];
    if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    } else if (c == '"') {
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      if (i >= text.size()) return deepest;
      ++i;
    }
  }
  return deepest;
}

TEST(JsonNestingDepth, AgreesWithACharacterByCharacterScan) {
  std::vector<std::string> texts = {
      R"({"a":"\\"}[)",
      R"({"a":"\\\"}[")",
      R"(["\\\\",[["\"]]])",
      R"("\)",
      R"("\\)",
      R"(["a\"b",["c\\"],[["\\\"]"]]])",
      nested(kMaxArgsDepth),
      nested(kMaxArgsDepth + 1),
      std::string(10'000, '['),
      "{\"data\":\"" + std::string(100'000, 'Q') + "\"}",
  };
  // Every text of quotes, backslashes and brackets up to eight long.
  const char kAlphabet[] = {'"', '\\', '[', ']', 'x'};
  std::vector<std::string> level = {""};
  for (int length = 1; length <= 8; ++length) {
    std::vector<std::string> next;
    for (const auto& text : level) {
      for (const char c : kAlphabet) next.push_back(text + c);
    }
    texts.insert(texts.end(), next.begin(), next.end());
    level = std::move(next);
  }
  for (const auto& text : texts) {
    ASSERT_EQ(json_nesting_depth(text), reference_depth(text)) << text;
  }
}

TEST(ParseCallArgs, RefusesArgumentsNestedPastTheBoundBeforeParsing) {
  EXPECT_TRUE(parse_call_args(nested(kMaxArgsDepth)).has_value());
  const std::string refused = "command channel: the arguments nest deeper than 512 levels";
  for (std::size_t levels : {kMaxArgsDepth + 1, std::size_t{100'000}, std::size_t{1'000'000}}) {
    SCOPED_TRACE(levels);
    auto args = parse_call_args(nested(levels));
    ASSERT_FALSE(args.has_value());
    EXPECT_EQ(args.error(), refused);
  }
  // Unbalanced: no parser would ever see the end of it.
  EXPECT_EQ(parse_call_args(std::string(1'000'000, '[')).error(), refused);
}

TEST(ParseCallArgs, WantsOneJsonObject) {
  const std::string refused = "command channel: the arguments are not a JSON object";
  for (std::string_view text : {"", "[1]", "\"x\"", "null", "{", "{} {}", "{\"a\":1,}"}) {
    SCOPED_TRACE(text);
    auto args = parse_call_args(text);
    ASSERT_FALSE(args.has_value());
    EXPECT_EQ(args.error(), refused);
  }
  auto args = parse_call_args(R"({"text":"[not nested]","n":1})");
  ASSERT_TRUE(args.has_value());
  EXPECT_EQ((*args)["text"], "[not nested]");
}

}  // namespace
}  // namespace framework
