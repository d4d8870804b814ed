#include "src/signin/switch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace signin {
namespace {

TEST(SharedSigninSwitch, OffOnlyForAZeroAmidWhiteSpace) {
  struct Case {
    std::optional<std::string> value;
    bool on;
  };
  const Case kCases[] = {
      {std::nullopt, true},
      {"", true},
      {"0", false},
      {"  0  ", false},
      {"\t0\t", false},
      {"\n0\r\n", false},
      {"\u30000\u3000", false},  // ideographic space
      {"\u00a00\u2029", false},  // no-break space, paragraph separator
      {"00", true},
      {"0 0", true},
      {"false", true},
      {"off", true},
      {"1", true},
      {" ", true},
      {"0\x01", true},    // a control character is no white space
      {"\u200b0", true},  // zero width space is not White_Space
      {std::string("0\0", 2), true},
      {"\xff", true},   // not UTF-8: as if unset
      {"0\xc3", true},  // a cut-off sequence after the zero
      {"\xc0\xa0"
       "0",
       true},  // an overlong space is no space
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value ? "\"" + *c.value + "\"" : "unset");
    EXPECT_EQ(shared_signin_enabled_for(c.value), c.on);
  }
}

TEST(SharedSigninSwitch, ReadsTheEnvironmentAfreshAtEveryCall) {
  ASSERT_EQ(setenv("ORVEL_SHARED_SIGNIN", " 0\n", 1), 0);
  EXPECT_FALSE(shared_signin_enabled());
  ASSERT_EQ(setenv("ORVEL_SHARED_SIGNIN", "no", 1), 0);
  EXPECT_TRUE(shared_signin_enabled());
  ASSERT_EQ(unsetenv("ORVEL_SHARED_SIGNIN"), 0);
  EXPECT_TRUE(shared_signin_enabled());
}

}  // namespace
}  // namespace signin
