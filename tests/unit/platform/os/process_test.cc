#include "platform/os/process.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>

namespace platform {
namespace {

TEST(ProcessOutput, PassesArgumentsUninterpreted) {
  // Each of these would mean something to a shell.
  auto out = process_output(
      {.program = "printf", .args = {"%s|", "a b", "$(echo x)", ";", "*", "'\"", "", "\\n"}});
  ASSERT_TRUE(out) << out.error().message;
  EXPECT_EQ(out->stdout_bytes, "a b|$(echo x)|;|*|'\"||\\n|");
  EXPECT_TRUE(out->status.success());
}

TEST(ProcessOutput, CapturesBothStreamsWithoutDeadlock) {
  // Far more than a pipe buffer on each stream: reading one stream to its end
  // before the other would leave the child blocked on the second.
  auto out = process_output(
      {.program = "sh",
       .args = {"-c", "head -c 300000 /dev/zero | tr '\\0' e >&2; head -c 300000 /dev/zero"}});
  ASSERT_TRUE(out) << out.error().message;
  EXPECT_EQ(out->stdout_bytes.size(), 300000u);
  EXPECT_EQ(out->stderr_bytes, std::string(300000, 'e'));
}

TEST(ProcessOutput, GivesTheChildEmptyInput) {
  // With inherited input this would wait for the test runner's stdin.
  auto out = process_output({.program = "cat", .args = {}, .stdin_mode = Stdio::Inherit});
  ASSERT_TRUE(out) << out.error().message;
  EXPECT_EQ(out->stdout_bytes, "");
}

TEST(ProcessStatus, ReportsExitCodesAndSignals) {
  auto three = process_status({.program = "sh", .args = {"-c", "exit 3"}});
  ASSERT_TRUE(three) << three.error().message;
  EXPECT_EQ(three->code, 3);
  EXPECT_FALSE(three->success());

  auto killed = process_status({.program = "sh", .args = {"-c", "kill -TERM $$"}});
  ASSERT_TRUE(killed) << killed.error().message;
  EXPECT_EQ(killed->code, std::nullopt);
  EXPECT_EQ(killed->signal, 15);
}

TEST(ProcessStart, MissingProgramIsAnErrorWithTheSystemsText) {
  const Command missing{.program = "orvel-no-such-program-anywhere", .args = {}};
  auto out = process_output(missing);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().os_error, ENOENT);
  EXPECT_EQ(out.error().message, "No such file or directory");
  EXPECT_FALSE(process_status(missing));
  EXPECT_FALSE(process_spawn(missing));
}

TEST(ProcessSpawn, StartsTheProgramWithoutWaiting) {
  // The child reports through an inherited pipe; the test waits for that
  // (bounded), not for the child.
  std::array<int, 2> fds{};
  ASSERT_EQ(::pipe(fds.data()), 0);
  const std::string script = "echo started >&" + std::to_string(fds[1]);
  auto spawned = process_spawn({.program = "sh", .args = {"-c", script}});
  ::close(fds[1]);
  ASSERT_TRUE(spawned) << spawned.error().message;

  std::string got;
  pollfd pfd{fds[0], POLLIN, 0};
  while (::poll(&pfd, 1, 10000) > 0) {
    char buffer[64];
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  EXPECT_EQ(got, "started\n");
}

TEST(ProcessSpawn, CanKeepEveryDescriptorButTheStandardStreamsFromTheChild) {
  // The child lists its descriptors into a file named by its argument; the
  // pipe's ends, open here without close-on-exec, must not be among them.
  std::array<int, 2> fds{};
  ASSERT_EQ(::pipe(fds.data()), 0);
  char path[] = "/tmp/orvel-process-test-XXXXXX";
  const int out = ::mkstemp(path);
  ASSERT_GE(out, 0);
  ::close(out);
  const std::string script = "ls /proc/self/fd > " + std::string(path) + ".part; mv " +
                             std::string(path) + ".part " + std::string(path) + ".done";
  auto spawned =
      process_spawn({.program = "sh", .args = {"-c", script}, .only_standard_streams = true});
  ::close(fds[0]);
  ::close(fds[1]);
  ::unlink(path);
  ASSERT_TRUE(spawned) << spawned.error().message;

  const std::string done = std::string(path) + ".done";
  std::string listed;
  for (int i = 0; i < 200 && ::access(done.c_str(), F_OK) != 0; ++i) ::usleep(50'000);
  if (FILE* f = std::fopen(done.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, f) != nullptr) listed += buffer;
    std::fclose(f);
  }
  ::unlink(done.c_str());
  // 0, 1, 2, and the one "ls" opened to read the folder.
  EXPECT_EQ(listed, "0\n1\n2\n3\n");
}

}  // namespace
}  // namespace platform
