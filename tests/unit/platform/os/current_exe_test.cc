/*
 * Checks how the running program's path is found, first for the test binary itself and then
 * through symbolic links made in a temporary directory.
 */
#include "platform/os/current_exe.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace platform {
namespace {

TEST(CurrentExePath, IsTheRunningProgramsFile) {
  auto path = current_exe_path();
  ASSERT_TRUE(path) << path.error();
  EXPECT_TRUE(std::filesystem::path(*path).is_absolute());
  EXPECT_TRUE(std::filesystem::equivalent(*path, "/proc/self/exe"));
}

TEST(CurrentExePath, AFileThatIsNoLongerThereIsAnError) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  const auto dir =
      std::filesystem::temp_directory_path() / ("orvel-exe-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The kernel's mark for an unlinked or replaced program.
  const std::string deleted = (dir / "orvel-lerimont (deleted)").string();
  // A symbolic link may name a missing target, so this link can be read although the file is not
  // there. In the "no-link" case the link itself is missing.
  std::filesystem::create_symlink(deleted, dir / "gone");
  auto gone = exe_path_from_link((dir / "gone").c_str());
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "No such file or directory");

  auto missing = exe_path_from_link((dir / "no-link").c_str());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");

  // A path longer than the first buffer is read whole.
  const std::string long_target = "/" + std::string(600, 'x');
  std::filesystem::create_symlink(long_target, dir / "long");
  // The target has 601 characters. readlink cuts a long result without an error, so the whole
  // string is compared.
  EXPECT_EQ(exe_path_from_link((dir / "long").c_str()), long_target);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform
