/*
 * Checks how the shared sign-in folder is found and opened. signin_dir_from picks a path from
 * environment values, usually a base folder plus a name that contains a hash of HOME, and records
 * whether the user named the folder. open_signin_dir then makes or checks that folder, and the
 * recorded flag decides whether a symbolic link is accepted.
 */
#include "desktop-shell/shared-signin/src/directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace shared_signin {
namespace {

// The name ends in the hash as eight lowercase hex digits with leading zeros, as in 09ba673d. A
// different hash would move the folder for the same home.
TEST(HomeHash, MatchesTheSharedValues) {
  EXPECT_EQ(home_hash(""), 0x84222325u);
  EXPECT_EQ(signin_dir_name(""), "orvel-signin-84222325");
  EXPECT_EQ(signin_dir_name("/home/user"), "orvel-signin-09ba673d");
}

// The order is the named folder, then the runtime folder, then the temporary one, with an empty
// value treated as not set. A named folder is taken without the hashed name added. HOME with the
// byte FF is not valid UTF-8 and gives the same name as no HOME.
TEST(SigninDirFrom, PicksTheFolderFromTheEnvironment) {
  struct Case {
    const char* name;
    SigninDirEnv env;
    SigninDir expected;
  };
  const Case kCases[] = {
      {"named folder used as it is",
       {.signin_dir = "/srv/x",
        .runtime_dir = "/run/user/1",
        .home = "/home/user",
        .temp_dir = "/tmp"},
       {.path = "/srv/x", .named_by_user = true}},
      {"empty named folder ignored",
       {.signin_dir = "", .runtime_dir = "/run/user/1", .home = "/home/user", .temp_dir = "/tmp"},
       {.path = "/run/user/1/orvel-signin-09ba673d", .named_by_user = false}},
      {"runtime folder replaces the temporary folder",
       {.runtime_dir = "/run/user/1", .home = "/home/user", .temp_dir = "/tmp"},
       {.path = "/run/user/1/orvel-signin-09ba673d"}},
      {"empty runtime folder ignored",
       {.runtime_dir = "", .home = "/home/user", .temp_dir = "/tmp"},
       {.path = "/tmp/orvel-signin-09ba673d"}},
      {"no HOME", {.temp_dir = "/tmp"}, {.path = "/tmp/orvel-signin-84222325"}},
      {"HOME that is not text hashes as none",
       {.home = "/home/\xFF", .temp_dir = "/tmp"},
       {.path = "/tmp/orvel-signin-84222325"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(signin_dir_from(c.env), c.expected);
  }
}

// However the folder is written, the last one is made private; the folders
// above it get the usual mode.
TEST(OpenSigninDir, CreatesTheFolderPrivate) {
  // Fixes the mask so the parent's mode is known: 0777 without 022 is 0755.
  const mode_t old_mask = umask(022);
  for (const char* written :
       {"a/orvel-signin-x", "a/orvel-signin-x/", "a/orvel-signin-x//", "a/orvel-signin-x/.",
        "a/orvel-signin-x/./", "a/orvel-signin-x/.//."}) {
    for (bool named : {false, true}) {
      SCOPED_TRACE(std::string(written) + (named ? ", named by the user" : ""));
      ScopedTempDir temp;
      // Joined as text, so the trailing slashes and dots reach open_signin_dir exactly as written.
      SigninDir dir{.path = temp.path().native() + "/" + written, .named_by_user = named};
      ASSERT_TRUE(open_signin_dir(dir, /*create=*/true));
      struct stat info {};
      ASSERT_EQ(stat((temp.path() / "a" / "orvel-signin-x").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u);
      ASSERT_EQ(stat((temp.path() / "a").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0755u);
    }
  }
  // The mask belongs to the whole process, so it is put back for later tests.
  umask(old_mask);
}

TEST(OpenSigninDir, WithoutCreateAMissingFolderFails) {
  ScopedTempDir temp;
  EXPECT_FALSE(open_signin_dir({.path = temp.path() / "missing"}, /*create=*/false));
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "missing"));
}

TEST(OpenSigninDir, ASymbolicLinkIsRefusedUnlessTheUserNamedIt) {
  ScopedTempDir temp;
  std::filesystem::create_directory(temp.path() / "real");
  std::filesystem::create_directory_symlink(temp.path() / "real", temp.path() / "link");
  EXPECT_FALSE(open_signin_dir({.path = temp.path() / "link", .named_by_user = false}, true));
  // Naming the folder is taken as consent to the link, so the same path now opens.
  EXPECT_TRUE(open_signin_dir({.path = temp.path() / "link", .named_by_user = true}, true));
}

TEST(OpenSigninDir, AFileInPlaceOfTheFolderIsRefused) {
  ScopedTempDir temp;
  {
    std::FILE* f = std::fopen((temp.path() / "file").c_str(), "w");
    std::fclose(f);
  }
  EXPECT_FALSE(open_signin_dir({.path = temp.path() / "file"}, true));
  EXPECT_FALSE(open_signin_dir({.path = temp.path() / "file", .named_by_user = true}, true));
}

TEST(OpenSigninDir, AFolderOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  ScopedTempDir temp;
  std::filesystem::path foreign = temp.path() / "foreign";
  std::filesystem::create_directory(foreign);
  // Any owner other than the effective user would do; changing the owner takes root.
  ASSERT_EQ(chown(foreign.c_str(), 4242, 4242), 0);
  EXPECT_FALSE(open_signin_dir({.path = foreign}, true));
  std::filesystem::create_directory_symlink(foreign, temp.path() / "link");
  // Naming the folder lets the link pass but not the folder behind it, whose owner still counts.
  EXPECT_FALSE(open_signin_dir({.path = temp.path() / "link", .named_by_user = true}, true));
}

}  // namespace
}  // namespace shared_signin
