// The UTF-8 cases of the web-platform-tests percent-encoding data: a special
// URL's query percent-encodes its input to the given output.
#include "platform/url/percent_encoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/json/json.h"
#include "platform/url/url.h"

namespace platform {
namespace {

Json load_cases() {
  std::ifstream file(ORVEL_WPT_URL_DIR "/percent-encoding.json", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return json_parse(text.str()).value_or(Json());
}

TEST(PercentEncoding, Utf8CasesOfTheSharedData) {
  const Json cases = load_cases();
  ASSERT_TRUE(cases.is_array()) << "cannot read " ORVEL_WPT_URL_DIR "/percent-encoding.json";
  int checked = 0;
  for (const Json& entry : cases) {
    const std::string* input = json_string(entry, "input");
    const Json* outputs = json_member(entry, "output");
    const std::string* expected = outputs ? json_string(*outputs, "utf-8") : nullptr;
    if (input == nullptr || expected == nullptr) continue;  // comments
    SCOPED_TRACE(*input);
    ++checked;
    auto url = url_parse("https://doesnotmatter.invalid/?" + *input + "#" + *input);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->query, *expected);
    EXPECT_EQ(url_detail::utf8_percent_encode(*input, url_detail::EncodeSet::SpecialQuery),
              *expected);
  }
  EXPECT_GT(checked, 0) << "the data file holds no UTF-8 case";
}

TEST(PercentDecode, LeavesMalformedEscapesAlone) {
  struct Case {
    std::string_view input;
    std::string_view decoded;
  };
  const Case kCases[] = {
      {"%41%62", "Ab"}, {"%", "%"},     {"%4", "%4"},    {"%4g", "%4g"},
      {"a%", "a%"},     {"%%41", "%A"}, {"%fF", "\xFF"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(url_detail::percent_decode(c.input), c.decoded);
  }
}

}  // namespace
}  // namespace platform
