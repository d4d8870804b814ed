#include "platform/semver/semver.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(SemVerParse, ReadsTheThreeNumbersAndBothSuffixes) {
  struct Case {
    std::string_view text;
    SemVer expected;
  };
  const Case kCases[] = {
      {"1.0.0", {1, 0, 0, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.0.0-alpha", {1, 0, 0, "alpha", ""}},
      {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", ""}},
      {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", ""}},
      {"1.0.0-x.7.z.92", {1, 0, 0, "x.7.z.92", ""}},
      {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
      {"1.0.0+20130313144700", {1, 0, 0, "", "20130313144700"}},
      {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, "beta", "exp.sha.5114f85"}},
      {"1.0.0+21AF26D3---117B344092BD", {1, 0, 0, "", "21AF26D3---117B344092BD"}},
      {"1.0.0+001", {1, 0, 0, "", "001"}},  // build identifiers may have leading zeros
      {"18446744073709551615.0.0", {UINT64_MAX, 0, 0, "", ""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto parsed = semver_parse(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, c.expected);
    EXPECT_EQ(semver_format(*parsed), c.text);
  }
}

TEST(SemVerParse, RefusesWhatTheRulesForbid) {
  struct Case {
    std::string_view text;
    SemVerError error;
  };
  const Case kCases[] = {
      {"", SemVerError::InvalidCore},
      {"1", SemVerError::InvalidCore},
      {"1.0", SemVerError::InvalidCore},
      {"1.0.0.0", SemVerError::InvalidCore},
      {"01.0.0", SemVerError::InvalidCore},
      {"1.00.0", SemVerError::InvalidCore},
      {"1.0.-1", SemVerError::InvalidCore},
      {"1.0.+1", SemVerError::InvalidCore},
      {" 1.0.0", SemVerError::InvalidCore},
      {"1.0.0 ", SemVerError::InvalidCore},
      {"v1.0.0", SemVerError::InvalidCore},
      {"1..0", SemVerError::InvalidCore},
      {"18446744073709551616.0.0", SemVerError::InvalidCore},  // one past 64 bits
      {"1.0.0-", SemVerError::InvalidPreRelease},
      {"1.0.0-alpha..1", SemVerError::InvalidPreRelease},
      {"1.0.0-01", SemVerError::InvalidPreRelease},
      {"1.0.0-alpha_beta", SemVerError::InvalidPreRelease},
      {"1.0.0-é", SemVerError::InvalidPreRelease},
      {"1.0.0+", SemVerError::InvalidBuild},
      {"1.0.0+a..b", SemVerError::InvalidBuild},
      {"1.0.0+a+b", SemVerError::InvalidBuild},
      {"1.0.0-+", SemVerError::InvalidBuild},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto parsed = semver_parse(c.text);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error(), c.error);
  }
}

TEST(SemVerPrecedence, FollowsTheStandardsExampleChain) {
  const std::vector<std::string_view> kAscending = {
      "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
      "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
      "1.0.0-rc.1",  "1.0.0",         "1.0.1",
      "1.1.0",       "2.0.0",         "10.0.0",
  };
  for (size_t i = 0; i + 1 < kAscending.size(); ++i) {
    SCOPED_TRACE(kAscending[i]);
    auto lower = semver_parse(kAscending[i]);
    auto higher = semver_parse(kAscending[i + 1]);
    ASSERT_TRUE(lower && higher);
    EXPECT_EQ(semver_precedence(*lower, *higher), std::strong_ordering::less);
    EXPECT_EQ(semver_precedence(*higher, *lower), std::strong_ordering::greater);
  }
}

TEST(SemVerPrecedence, IgnoresBuildMetadataButEqualityDoesNot) {
  auto a = semver_parse("1.0.0+a");
  auto b = semver_parse("1.0.0+b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(semver_precedence(*a, *b), std::strong_ordering::equal);
  EXPECT_NE(*a, *b);
}

TEST(SemVerPrecedence, ComparesLongNumericIdentifiersAsNumbers) {
  auto a = semver_parse("1.0.0-99999999999999999999");
  auto b = semver_parse("1.0.0-100000000000000000000");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(semver_precedence(*a, *b), std::strong_ordering::less);
}

}  // namespace
}  // namespace platform
