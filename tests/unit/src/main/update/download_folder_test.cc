// The download folder sits where every user can write: only a private
// folder of ours is used, and files in it are replaced, never rewritten.
#include "src/main/update/download_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string_view>

#include "tests/unit/src/main/temp_dir.h"

namespace shell {
namespace {

// lstat reports a link itself and not its target. The mask drops the file type but keeps the
// setuid, setgid and sticky bits, so comparing with 0700 also shows that none of those is set.
mode_t mode_of(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

TEST(DownloadFolder, IsMadePrivateWithMissingParents) {
  testing::ScopedTempDir tmp;
  auto folder = prepare_download_folder(tmp.path() / "a" / "b");
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(*folder, tmp.path() / "a" / "b" / "orvel-update");
  EXPECT_EQ(mode_of(*folder), 0700u);
  EXPECT_TRUE(prepare_download_folder(tmp.path() / "a" / "b"));  // again: the same one
}

TEST(DownloadFolder, RefusesAPlantedLinkOrAnOpenFolder) {
  testing::ScopedTempDir tmp;
  const auto target = tmp.path() / "elsewhere";
  // The target belongs to this user and has the right mode, so the link itself is the only ground
  // for refusing it.
  std::filesystem::create_directory(target);
  ::chmod(target.c_str(), 0700);
  std::filesystem::create_directory_symlink(target, tmp.path() / "orvel-update");
  auto linked = prepare_download_folder(tmp.path());
  ASSERT_FALSE(linked);
  EXPECT_NE(linked.error().find("is not a private folder of this user"), std::string::npos);

  // The folder's name is fixed, so each kind of obstacle needs a parent directory of its own.
  testing::ScopedTempDir open_tmp;
  std::filesystem::create_directory(open_tmp.path() / "orvel-update");
  ::chmod((open_tmp.path() / "orvel-update").c_str(), 0777);
  // A folder that already exists with a wider mode is refused rather than taken over.
  EXPECT_FALSE(prepare_download_folder(open_tmp.path()));

  testing::ScopedTempDir file_tmp;
  std::ofstream(file_tmp.path() / "orvel-update") << "x";
  EXPECT_FALSE(prepare_download_folder(file_tmp.path()));
}

TEST(DownloadFile, BeginReplacesTheFileRatherThanTruncatingIt) {
  testing::ScopedTempDir tmp;
  const auto file = tmp.path() / "app.AppImage";
  std::ofstream(file) << "old installer";
  // Both names share one inode. Truncating the file in place would also empty "started"; removing
  // the name and making a new file leaves its 13 bytes alone.
  std::filesystem::create_hard_link(file, tmp.path() / "started");  // a file already started
  ASSERT_TRUE(create_empty_download_file(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(std::filesystem::file_size(tmp.path() / "started"), 13u);  // untouched

  // The sizes have to add up, 3 + 2 = 5, so the second open must continue at the end of the file
  // and not start over.
  for (std::string_view piece : {"abc", "de"}) {  // each chunk opens the file anew
    auto appender = DownloadAppender::open(file);
    ASSERT_TRUE(appender) << appender.error();
    ASSERT_TRUE(appender->write(piece));
    ASSERT_TRUE(appender->close());
  }
  EXPECT_EQ(std::filesystem::file_size(file), 5u);
}

TEST(DownloadFile, NeverWritesThroughALink) {
  testing::ScopedTempDir tmp;
  const auto victim = tmp.path() / "victim";
  std::ofstream(victim) << "keep";
  const auto file = tmp.path() / "app.deb";
  std::filesystem::create_symlink(victim, file);
  // Opening for append refuses the link outright, whereas creating the empty file replaces it. In
  // both cases "victim" keeps its 4 bytes.
  EXPECT_FALSE(DownloadAppender::open(file));
  ASSERT_TRUE(create_empty_download_file(file));  // the link goes, not its target
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(std::filesystem::file_size(victim), 4u);
  std::filesystem::remove(tmp.path() / "missing");
  EXPECT_FALSE(DownloadAppender::open(tmp.path() / "missing"));  // never created
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "missing"));
}

TEST(DownloadFile, SetAsideAndPutBack) {
  testing::ScopedTempDir tmp;
  const auto file = tmp.path() / "app.deb";
  std::ofstream(file) << "pkg";
  // The file moves under its own name into a folder with mode 0700, so nothing is left at the old
  // path while it is being checked.
  auto moved = set_aside_for_check(file, tmp.path());
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(moved->filename(), "app.deb");
  EXPECT_EQ(mode_of(moved->parent_path()), 0700u);
  ::chmod(moved->c_str(), 0400);
  // The mode was narrowed to 0400 just before. Putting the file back must make it writable for its
  // owner again and remove the private folder.
  put_back_after_check(*moved, file);
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_FALSE(std::filesystem::exists(moved->parent_path()));
}

}  // namespace
}  // namespace shell
