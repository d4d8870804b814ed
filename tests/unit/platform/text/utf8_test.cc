#include "platform/text/utf8.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Utf8, RejectsMalformedSequences) {
  struct Case {
    std::string_view text;
    bool valid;
  };
  const Case kCases[] = {
      {"", true},
      {"plain", true},
      {"\xC3\xA9", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong "/"
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xFF", false},
      {"a\x80", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_valid_utf8(c.text), c.valid);
  }
}

TEST(Utf8ReplaceInvalid, OneReplacementPerMaximalSubpart) {
  struct Case {
    std::string_view text;
    std::string_view replaced;
  };
  const Case kCases[] = {
      {"plain \xC3\xA9", "plain \xC3\xA9"},
      {"\xEF\xBB\xBF"
       "a",
       "\xEF\xBB\xBF"
       "a"},                                     // a byte order mark stays
      {"a\xE2\x82z", "a\xEF\xBF\xBDz"},          // one sequence cut short: one U+FFFD
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // no lead byte takes the other
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8_replace_invalid(c.text), c.replaced);
  }
}

TEST(Utf16Length, CountsCodeUnits) {
  EXPECT_EQ(utf16_length("abc"), 3u);
  EXPECT_EQ(utf16_length("\xC3\xA9"), 1u);
  EXPECT_EQ(utf16_length("\xF0\x9F\x98\x80"), 2u);
  EXPECT_EQ(utf16_length("\xFF"), std::nullopt);
}

TEST(Utf8Char, FirstAndLastWholeCharacter) {
  struct Case {
    std::string_view text;
    std::optional<char32_t> first;
    std::optional<char32_t> last;
  };
  const Case kCases[] = {
      {"", std::nullopt, std::nullopt},
      {"ab", U'a', U'b'},
      {"\xC3\xA9x\xE3\x80\x80", U'\u00E9', U'\u3000'},
      {"\xF0\x9F\x98\x80", U'\U0001F600', U'\U0001F600'},
      {"\x80z\xE3\x80", std::nullopt, std::nullopt},  // stray trail byte, cut-short end
      {"\xC0\xAF", std::nullopt, std::nullopt},       // overlong
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto first = first_utf8_char(c.text);
    auto last = last_utf8_char(c.text);
    EXPECT_EQ(first ? std::optional(first->code_point) : std::nullopt, c.first);
    EXPECT_EQ(last ? std::optional(last->code_point) : std::nullopt, c.last);
  }
}

}  // namespace
}  // namespace platform
