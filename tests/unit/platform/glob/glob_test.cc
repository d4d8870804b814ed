/*
 * Checks that compiled globs give the same answers as fnmatch(3) called with no flags. A pattern
 * goes through glob_compile, which refuses some malformed ones and sorts the rest into exact,
 * prefix and general kinds, and glob_match then applies the result to a text. Hand-written tables
 * fix the expected answers, and generated cases compare the two implementations directly.
 */
#include "platform/glob/glob.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace platform {
namespace {

TEST(GlobMatch, FollowsFnmatchWithoutPathnameRules) {
  struct Case {
    std::string_view pattern;
    std::string_view text;
    bool matches;
  };
  const Case kCases[] = {
      {"main", "main", true},
      {"main", "Main", false},  // case-sensitive
      {"main", "main1", false},
      {"main", "mai", false},
      {"main", "", false},
      {"orvel-battle-*", "orvel-battle-", true},  // the star matches nothing too
      {"orvel-battle-*", "orvel-battle-7a", true},
      {"orvel-battle-*", "orvel-battle", false},
      {"orvel-battle-*", "Orvel-battle-1", false},
      {"private-*", "private-", true},
      {"private-*", "private-/x.y z", true},  // no FNM_PATHNAME: "/" is ordinary
      {"private-*", "private", false},
      {"*", "", true},
      {"*", ".hidden", true},  // no FNM_PERIOD
      {"**", "a/b/c", true},
      {"a**b", "ab", true},
      {"?", "a", true},
      {"?", "", false},
      {"?", "/", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"[abc]x", "bx", true},
      {"[abc]x", "dx", false},
      {"[!abc]x", "dx", true},
      {"[^abc]x", "ax", false},
      {"[a-c]", "b", true},
      {"[]]", "]", true},
      {"[[:digit:]]*", "7up", true},
      {"[[:digit:]]*", "up", false},
      {"\\*", "*", true},
      {"\\*", "x", false},
      {"a\\?b", "a?b", true},
      {"*-x", "orvel-x", true},
      {"*-x", "orvel-y", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + std::string(c.text));
    auto glob = glob_compile(c.pattern);
    ASSERT_TRUE(glob.has_value());
    EXPECT_EQ(glob_match(*glob, c.text), c.matches);
    // The fast paths must agree with the library they stand in for.
    const std::string pattern(c.pattern);
    const std::string text(c.text);
    // Checking the table against fnmatch too means that a wrong expectation fails here instead of
    // being built into the matcher.
    EXPECT_EQ(fnmatch(pattern.c_str(), text.c_str(), 0) == 0, c.matches);
  }
}

// Exact needs a pattern without special characters, and Prefix allows stars at the very end only.
// "*" is a prefix pattern with nothing before the star, and "a**" means the same as "a*". A
// question mark, a bracket, a backslash or a star further in makes the pattern General.
TEST(GlobMatch, PicksTheFastPathOnlyForPlainPatterns) {
  struct Case {
    std::string_view pattern;
    Glob::Kind kind;
  };
  const Case kCases[] = {
      {"main", Glob::Kind::Exact}, {"", Glob::Kind::Exact},       {"private-*", Glob::Kind::Prefix},
      {"a**", Glob::Kind::Prefix}, {"*", Glob::Kind::Prefix},     {"a*b", Glob::Kind::General},
      {"a?", Glob::Kind::General}, {"a\\*", Glob::Kind::General}, {"[ab]*", Glob::Kind::General},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pattern);
    auto glob = glob_compile(c.pattern);
    ASSERT_TRUE(glob.has_value());
    EXPECT_EQ(glob->kind, c.kind);
  }
}

TEST(GlobCompile, RefusesPatternsFnmatchWouldReadDifferentlyThanWritten) {
  struct Case {
    std::string_view pattern;
    GlobError error;
  };
  // The explicit length of 5 keeps the bytes after the NUL in the view; a plain literal would end
  // at "ma". In "[[:digit:]" the one closing bracket belongs to the class, so the outer bracket is
  // still open.
  const Case kCases[] = {
      {std::string_view("ma\0in", 5), GlobError::EmbeddedNul},
      {"main\\", GlobError::TrailingBackslash},
      {"[abc", GlobError::UnclosedBracket},
      {"x[", GlobError::UnclosedBracket},
      {"[]", GlobError::UnclosedBracket},  // "]" right after "[" is a member
      {"[[:digit:]", GlobError::UnclosedBracket},
      {"[[:digit", GlobError::UnclosedBracket},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pattern);
    auto glob = glob_compile(c.pattern);
    ASSERT_FALSE(glob.has_value());
    EXPECT_EQ(glob.error(), c.error);
  }
}

// Short patterns and texts over a small alphabet hit every fast path and
// its borders; each answer must be fnmatch(3)'s.
TEST(GlobMatch, AgreesWithFnmatchOnGeneratedCases) {
  std::mt19937 random(20261231);  // fixed: a failure must reproduce
  // Builds a string of 0 to max_length characters drawn from the alphabet. The spaces are
  // placeholders that the loop overwrites.
  auto make = [&random](std::string_view alphabet, size_t max_length) {
    std::string out(std::uniform_int_distribution<size_t>(0, max_length)(random), ' ');
    for (char& c : out)
      c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    return out;
  };
  for (int i = 0; i < 20000; ++i) {
    // The pattern alphabet has no bracket, backslash or NUL, so each generated pattern must
    // compile. The text alphabet leaves out the wildcards.
    const std::string pattern = make("ab-*?", 6);
    const std::string text = make("ab-", 6);
    auto glob = glob_compile(pattern);
    ASSERT_TRUE(glob.has_value()) << pattern;
    ASSERT_EQ(glob_match(*glob, text), fnmatch(pattern.c_str(), text.c_str(), 0) == 0)
        << "pattern \"" << pattern << "\" text \"" << text << "\"";
  }
}

TEST(GlobMatch, TextWithANulByteMatchesNothing) {
  // The length of 6 takes in the NUL and the "x" after it. Read as a C string the text would be
  // "main", which the four patterns below do match, so each of them would show a text cut short at
  // the NUL. Between them they cover the three kinds.
  const std::string_view text("main\0x", 6);
  for (std::string_view pattern : {"main", "main*", "*", "m?in*"}) {
    SCOPED_TRACE(pattern);
    auto glob = glob_compile(pattern);
    ASSERT_TRUE(glob.has_value());
    EXPECT_FALSE(glob_match(*glob, text));
  }
}

}  // namespace
}  // namespace platform
