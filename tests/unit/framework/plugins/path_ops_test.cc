/*
 * Checks path functions that work on text alone: normalizing, joining, resolving against a base
 * directory and taking a path apart.
 */
#include "framework/plugins/path_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace framework {
namespace {

TEST(PathOps, Normalize) {
  // A ".." removes the part before it, is dropped at the root, and stays where a relative path has
  // nothing left to remove. A trailing slash survives, so "a/b/../../" cancels out to "./" and not
  // ".".
  const std::pair<std::string_view, std::string_view> kCases[] = {
      {"", "."},
      {"/", "/"},
      {"//a//b/", "/a/b/"},
      {"/a/./b/../c", "/a/c"},
      {"/../a", "/a"},
      {"a/..", "."},
      {"../a/../..", "../.."},
      {"./a/", "a/"},
      {"a/b/../../", "./"},
  };
  for (const auto& [in, out] : kCases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(path_normalize(in), out);
  }
}

TEST(PathOps, JoinAndResolve) {
  const std::vector<std::string> parts = {"a", "", "b/../c", "d"};
  EXPECT_EQ(path_join(parts), "a/c/d");
  EXPECT_EQ(path_join(std::vector<std::string>{}), ".");
  EXPECT_EQ(path_resolve(parts, "/home/u"), "/home/u/a/c/d");
  // An absolute part discards what came before it, the base included: "x" is lost, and "/etc/"
  // with "y/" gives "/etc/y" without the trailing slash.
  EXPECT_EQ(path_resolve(std::vector<std::string>{"x", "/etc/", "y/"}, "/home/u"), "/etc/y");
  EXPECT_EQ(path_resolve(std::vector<std::string>{}, "/home/u"), "/home/u");
}

TEST(PathOps, Parts) {
  struct Case {
    std::string_view path, dirname, basename, extname;
  };
  const Case kCases[] = {
      {"/a/b/c.txt", "/a/b", "c.txt", ".txt"},
      {"/a/b/", "/a", "b", ""},
      {"a", ".", "a", ""},
      {"/", "/", "", ""},
      {"/a", "/", "a", ""},
      {".profile", ".", ".profile", ""},
      {"a.tar.gz", ".", "a.tar.gz", ".gz"},
      {"", ".", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(path_dirname(c.path), c.dirname);
    EXPECT_EQ(path_basename(c.path), c.basename);
    EXPECT_EQ(path_extname(c.path), c.extname);
  }
  EXPECT_EQ(path_basename("/a/c.txt", ".txt"), "c");
  // The suffix is not removed when it is the whole name.
  EXPECT_EQ(path_basename("/a/.txt", ".txt"), ".txt");
  EXPECT_TRUE(path_is_absolute("/x"));
  EXPECT_FALSE(path_is_absolute("x/"));
}

}  // namespace
}  // namespace framework
