// How each kind of installer is started: its command line is fixed, and the
// ending of its name picks it whatever its case.
#include "src/main/update/installer_launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

TEST(InstallerCommand, EachKindHasItsOwnCommandLine) {
  struct Case {
    std::string path;
    std::string program;
    std::vector<std::string> args;
    mode_t mode;
  };
  const Case kCases[] = {
      {"/d/Setup.EXE", "cmd", {"/C", "start", "", "/d/Setup.EXE", "/S", "/UPDATE", "/R"}, 0400},
      {"/d/setup.msi", "cmd", {"/C", "start", "", "/d/setup.msi", "/S", "/UPDATE", "/R"}, 0400},
      {"/d/app.AppImage", "/d/app.AppImage", {}, 0500},
      {"/d/app.appimage", "/d/app.appimage", {}, 0500},
      {"/d/app_1.0_all.DEB", "xdg-open", {"/d/app_1.0_all.DEB"}, 0400},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    const platform::Command command = installer_command(c.path);
    EXPECT_EQ(command.program, c.program);
    EXPECT_EQ(command.args, c.args);
    EXPECT_EQ(command.stdin_mode, platform::Stdio::Inherit);
    EXPECT_EQ(command.stdout_mode, platform::Stdio::Null);
    EXPECT_EQ(command.stderr_mode, platform::Stdio::Null);
    EXPECT_TRUE(command.only_standard_streams);
    EXPECT_EQ(installer_mode(c.path), c.mode);
  }
}

}  // namespace
}  // namespace shell
