/*
 * Checks the text side of speech: cutting a text to a number of Unicode scalar values, recognising
 * blank text, and building the argument list for the speech program. Text is handled as UTF-8
 * bytes that may be malformed, so the cases include stray and cut-off sequences. The pieces are
 * called directly, and no program is run.
 */
#include "src/main/commands/speech_text.h"

#include <gtest/gtest.h>

#include <string>

namespace shell {
namespace {

// Copies into an exact-size buffer so that AddressSanitizer sees a read past
// the end.
std::string_view cut(std::string_view text, size_t count) {
  std::vector<char> exact(text.begin(), text.end());
  std::string_view result =
      cut_to_scalar_values(std::string_view(exact.data(), exact.size()), count);
  // The result points into the local buffer, which is gone after the return, so a prefix of the
  // same length is taken from the caller's text.
  return text.substr(0, result.size());
}

TEST(CutToScalarValues, CountsScalarValuesNotBytes) {
  struct Case {
    std::string_view text;
    size_t count;
    std::string_view want;
  };
  // The literals with \xfe are split because a hex escape would otherwise swallow the following a
  // and b as further digits.
  const Case kCases[] = {
      {"hello", 3, "hel"},
      {"hi", 400, "hi"},
      {"", 400, ""},
      {"\u0633\u0644\u0627\u0645", 2, "\u0633\u0644"},  // two bytes each
      {"a\U0001F600b", 2, "a\U0001F600"},               // four bytes, one value
      {"\xff\xfe"
       "ab",
       3,
       "\xff\xfe"
       "a"},                          // a stray byte counts as one
      {"a\xe2\x82", 2, "a\xe2\x82"},  // a cut-off sequence at the end
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cut(c.text, c.count), c.want);
  }
}

TEST(CutToScalarValues, KeepsTheFirst400OfALongerText) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "\u00e9";
  std::string_view kept = cut_to_scalar_values(text, kMaxSpokenScalarValues);
  EXPECT_EQ(kept.size(), 800U);
}

TEST(IsWhiteSpaceOnly, UsesTheUnicodeWhiteSpaceSet) {
  struct Case {
    std::string_view text;
    bool want;
  };
  const Case kCases[] = {
      {"", true},
      {" \t\r\n\v\f", true},
      {"\u00a0\u2003\u3000\u2028\u0085", true},  // no-break, em and ideographic space, separators
      {"\u200b", false},                         // zero width space is not White_Space
      {"  a  ", false},
      {"\xff", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_white_space_only(c.text), c.want);
  }
}

TEST(SpeakArguments, PutsTheTextAfterTheEndOfOptions) {
  struct Case {
    int rate;
    std::optional<std::string_view> lang;
    std::string_view text;
    std::vector<std::string> want;
  };
  // The language is cut at the first "-" or "_", so "fa-IR" gives "fa" and "-x" gives an empty
  // string. An empty language still passes -l, and only nullopt leaves the option out.
  const Case kCases[] = {
      {0, std::nullopt, "hi", {"-r", "0", "--", "hi"}},
      {-88, "fa-IR", "salam", {"-r", "-88", "-l", "fa", "--", "salam"}},
      {100, "pt_BR", "ola", {"-r", "100", "-l", "pt", "--", "ola"}},
      {0, "en", " x ", {"-r", "0", "-l", "en", "--", " x "}},
      {0, "", "-h", {"-r", "0", "-l", "", "--", "-h"}},
      {0, "-x", "a", {"-r", "0", "-l", "", "--", "a"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(speak_arguments(c.rate, c.lang, c.text), c.want);
  }
}

}  // namespace
}  // namespace shell
