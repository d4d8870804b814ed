/*
 * Checks the path from the locale variables to the subtitle on screen, one step at a time and then
 * as a whole. The environment gives a locale name, the name gives a Windows language id, and the
 * low bits of the id choose between a Persian and an English subtitle. The last test changes the
 * real process environment, and its steps build on one another.
 */
#include "src/main/ui_language.h"

#include <gtest/gtest.h>

#include "src/main/subtitle.h"

namespace shell {
namespace {

constexpr std::string_view kPersian = "پایانهٔ بازار و تحلیلِ کمّی";
constexpr std::string_view kEnglish = "Markets & Quantitative Finance";

// A variable that is set but empty counts as unset. LANGUAGE is a colon-separated list of which
// only the first entry is read, so ":fa" has nothing to offer and LANG decides.
TEST(UiLocaleName, TakesTheFirstVariableThatIsSetAndNotEmpty) {
  struct Case {
    const char* name;
    LocaleEnv env;
    std::string_view locale;
  };
  const Case kCases[] = {
      {"nothing set", {}, "C"},
      {"LANG only", {.lang = "fa_IR.UTF-8"}, "fa_IR.UTF-8"},
      {"LC_MESSAGES over LANG", {.lc_messages = "fa_IR", .lang = "en_US.UTF-8"}, "fa_IR"},
      {"LC_ALL over LC_MESSAGES", {.lc_all = "de_DE", .lc_messages = "fa_IR"}, "de_DE"},
      {"LANGUAGE first entry", {.language = "fa:en_US", .lc_all = "en_US.UTF-8"}, "fa"},
      {"empty LANGUAGE skipped", {.language = "", .lang = "fa_IR.UTF-8"}, "fa_IR.UTF-8"},
      {"empty LC_ALL skipped", {.lc_all = "", .lc_messages = "", .lang = "fa"}, "fa"},
      {"LANGUAGE with empty first entry", {.language = ":fa", .lang = "en_US"}, "en_US"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui_locale_name(c.env), c.locale);
  }
}

TEST(WindowsLanguageId, MapsLocaleNamesSoThePrimaryLanguageIsInTheLowBits) {
  struct Case {
    std::string_view locale;
    // The low ten bits are the primary language and the rest the sub-language: 0x0429 & 0x3FF is
    // 0x29, or 41. An unknown language gives 0.
    uint16_t id;
  };
  const Case kCases[] = {
      {"fa", 0x0429},       {"fa_IR.UTF-8", 0x0429}, {"fa_AF", 0x0429}, {"FA_ir", 0x0429},
      {"fa@latin", 0x0429}, {"en_US.UTF-8", 0x0409}, {"C", 0x0409},     {"POSIX", 0x0409},
      {"C.UTF-8", 0x0409},  {"ar_SA.UTF-8", 0x0401}, {"de_DE", 0x0407}, {"fr", 0x040C},
      {"xx_YY", 0x0000},    {"fai", 0x0000},  // a language code that only begins like Persian
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(windows_language_id(c.locale), c.id);
  }
}

TEST(SubtitleForLanguage, PersianForPrimaryLanguage41WhateverTheSubLanguage) {
  struct Case {
    uint16_t id;
    std::string_view title;
  };
  // 0x8C29 & 0x3FF is still 0x29, so it is Persian, while 0x28 and 0x2A on either side are not.
  const Case kCases[] = {
      {0x0429, kPersian},                      // Persian (Iran)
      {0x0029, kPersian},                      // neutral sub-language
      {0x8C29, kPersian},                      // high sub-language bits do not matter
      {0x0409, kEnglish}, {0x0401, kEnglish},  // Arabic
      {0x0000, kEnglish}, {0x0428, kEnglish},  // 40: one below Persian
      {0x042A, kEnglish},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(subtitle_for_language(c.id), c.title);
  }
}

// The two halves together, from the environment as the process sees it.
TEST(LocalizedSubtitle, FollowsTheEnvironment) {
  // Both outrank LANG and may be set where the tests run, so they are cleared before the first
  // check.
  ASSERT_EQ(unsetenv("LANGUAGE"), 0);
  ASSERT_EQ(unsetenv("LC_ALL"), 0);
  ASSERT_EQ(setenv("LC_MESSAGES", "", 1), 0);
  ASSERT_EQ(setenv("LANG", "fa_IR.UTF-8", 1), 0);
  EXPECT_EQ(localized_subtitle(), kPersian);
  ASSERT_EQ(setenv("LC_ALL", "C", 1), 0);
  EXPECT_EQ(localized_subtitle(), kEnglish);
  // LC_ALL is still "C" here, and LANGUAGE wins over it all the same.
  ASSERT_EQ(setenv("LANGUAGE", "fa", 1), 0);
  EXPECT_EQ(localized_subtitle(), kPersian);
}

}  // namespace
}  // namespace shell
