#include "src/main/script_string.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

struct Case {
  const char* name;
  std::string_view text;
  std::string_view quoted;
};

TEST(QuoteScriptString, EscapesWhatWouldEndOrHideInTheLiteral) {
  const Case kCases[] = {
      {"plain address", "https://panel.orvel.example/app/lerimont?standalone=1&sv=1.0.0.8",
       "\"https://panel.orvel.example/app/lerimont?standalone=1&sv=1.0.0.8\""},
      {"empty", "", "\"\""},
      {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
      {"single quote unchanged", "it's", "\"it's\""},
      {"tab cr lf", "a\tb\rc\nd", R"("a\tb\rc\nd")"},
      {"nul", std::string_view("a\0b", 3), R"("a\0b")"},
      {"nul before a digit",
       std::string_view("a\0"
                        "1",
                        3),
       R"("a\u{0}1")"},
      {"space kept", "a b", "\"a b\""},
      {"other controls", "\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
      {"no-break space (Zs)", "a\u00a0b", R"("a\u{a0}b")"},
      {"line separator (Zl)", "a\u2028b", R"("a\u{2028}b")"},
      {"paragraph separator (Zp)", "a\u2029b", R"("a\u{2029}b")"},
      {"zero-width non-joiner (Cf)", "می\u200cکوشیم", "\"می\\u{200c}کوشیم\""},
      {"right-to-left override (Cf)", "a\u202eb", R"("a\u{202e}b")"},
      {"byte order mark (Cf)", "\ufeffx", R"("\u{feff}x")"},
      {"combining acute (grapheme extender)", "e\u0301", R"("e\u{301}")"},
      {"Persian kasra (grapheme extender)", "تحلیلِ", "\"تحلیل\\u{650}\""},
      {"private use (Co)", "\ue000", R"("\u{e000}")"},
      {"unassigned (Cn)", "\U000E0080", R"("\u{e0080}")"},
      {"letters and emoji unchanged", "پایانه \U0001F4E1 é", "\"پایانه \U0001F4E1 é\""},
      {"less-than unchanged in a script", "</script>", "\"</script>\""},
      {"ideographic space (Zs)", "a\u3000b", R"("a\u{3000}b")"},
      {"en quad (Zs)", "\u2000", R"("\u{2000}")"},
      {"unassigned in the first plane (Cn)", "\u0378", R"("\u{378}")"},
      {"noncharacter (Cn)", "\uffff", R"("\u{ffff}")"},
      {"last code point (Cn)", "\U0010FFFF", R"("\u{10ffff}")"},
      {"variation selector (grapheme extender)", "\u2764\ufe0f", "\"\u2764\\u{fe0f}\""},
      {"zero-width joiner (Cf)", "\U0001F469\u200d\U0001F4BB", "\"\U0001F469\\u{200d}\U0001F4BB\""},
      {"encoded surrogate is malformed, not Cs",
       "a\xed\xa0\x80"
       "b",
       "\"a\ufffd\ufffd\ufffdb\""},
      {"malformed UTF-8 replaced",
       "a\xff"
       "b",
       "\"a\ufffdb\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quote_script_string(c.text), c.quoted);
  }
}

TEST(QuoteScriptString, InsideAnHtmlElementAlsoEscapesLessThan) {
  const Case kCases[] = {
      {"script end tag", "x</script><b>", R"("x\u{3c}/script>\u{3c}b>")"},
      {"comment opener", "<!--", R"("\u{3c}!--")"},
      {"other rules still apply", "\"\\\u2028", R"("\"\\\u{2028}")"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quote_script_string(c.text, ScriptContext::HtmlElement), c.quoted);
  }
}

}  // namespace
}  // namespace shell
