/*
 * Checks that white space is trimmed from both ends of UTF-8 text and kept in the middle.
 */
#include "desktop-shell/shared-signin/src/text.h"

#include <gtest/gtest.h>

namespace shared_signin {
namespace {

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // An invalid byte such as 0xFF is kept as text, and input of white space alone becomes empty.
  const Case kCases[] = {
      {"  a b \t\r\n", "a b"},
      {"\xC2\xA0x\xE3\x80\x80", "x"},      // U+00A0, U+3000
      {"\xE2\x80\xA8x\xC2\x85", "x"},      // U+2028, U+0085
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},  // U+200B is not White_Space
      {" \xFF ", "\xFF"},
      {"\x0B\x0C", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trim_white_space(c.text), c.expected);
  }
}

}  // namespace
}  // namespace shared_signin
