/*
 * Puts fake programs into the sandbox and reads back the calls they recorded. Installing one makes
 * a symlink in fake-bin to a single shared program; its calls are read from files in fake-calls,
 * where the file name holds time, PID and program, and the content holds the arguments. No state
 * is kept in memory: the folders are the only link between these functions and the fakes. Since
 * wait_for_fake_call accepts earlier calls too, a test that wants a new one must run
 * clear_fake_calls before triggering it.
 */
#include "tests/e2e/support/fake_programs.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/os/env.h"
#include "tests/e2e/support/sandbox_env.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Only builds the path and does not create the folder. It fails when any variable that
// sandbox_paths needs is missing, not just the root's.
std::expected<fs::path, std::string> sandbox_folder(std::string_view sub) {
  auto paths = sandbox_paths();
  if (!paths) return std::unexpected(paths.error());
  return paths->root / sub;
}

// Keeps the name to one path component, so that joining it to fake-bin cannot lead elsewhere:
// "spd-say" passes, "a/b" does not. "." and ".." consist of allowed characters and need their own
// test. The cast is there because isalnum is undefined for negative char values.
bool valid_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && std::ranges::all_of(name, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
  });
}

// "<nanoseconds>-<pid>-<program>"; files still being written end in
// ".partial" and are skipped.
std::optional<std::string> program_of(const std::string& file_name) {
  if (file_name.ends_with(".partial")) return std::nullopt;
  const auto first = file_name.find('-');
  if (first == std::string::npos) return std::nullopt;
  const auto second = file_name.find('-', first + 1);
  if (second == std::string::npos) return std::nullopt;
  // Only the first two dashes separate, so a program name may hold dashes itself:
  // "1700-42-spd-say" gives "spd-say".
  return file_name.substr(second + 1);
}

FakeCall read_call(const fs::path& file, std::string program) {
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  FakeCall call{.program = std::move(program), .args = {}};
  std::size_t start = 0;
  // Each argument ends with a NUL, so empty ones survive: "a\0\0b\0" gives "a", "" and "b". An
  // empty file means a call without arguments, and text after the last NUL is dropped.
  for (std::size_t nul = text.find('\0'); nul != std::string::npos; nul = text.find('\0', start)) {
    call.args.push_back(text.substr(start, nul - start));
    start = nul + 1;
  }
  return call;
}

}  // namespace

std::expected<void, std::string> install_fake(std::string_view name) {
  if (!valid_name(name))
    return std::unexpected("install_fake: not a program name: " + std::string(name));
  auto bin = sandbox_folder("fake-bin");
  if (!bin) return std::unexpected(bin.error());
  const auto program = platform::env_var("ORVEL_SANDBOX_FAKE_PROGRAM");
  if (!program) return std::unexpected("install_fake: ORVEL_SANDBOX_FAKE_PROGRAM is not set");
  const fs::path link = *bin / name;
  std::error_code error;
  // Looks at the link itself, not its target, so any symlink of that name counts as installed.
  // `error` may be set here when there is no link yet; create_symlink resets it.
  if (fs::is_symlink(link, error)) return {};
  fs::create_symlink(*program, link, error);
  if (error) return std::unexpected("install_fake: " + link.string() + ": " + error.message());
  return {};
}

std::expected<void, std::string> remove_fake(std::string_view name) {
  if (!valid_name(name))
    return std::unexpected("remove_fake: not a program name: " + std::string(name));
  auto bin = sandbox_folder("fake-bin");
  if (!bin) return std::unexpected(bin.error());
  std::error_code error;
  // Deletes the link and leaves the shared program alone. A fake that was not installed is no
  // error, because remove reports a missing file only through its return value.
  fs::remove(*bin / name, error);
  if (error) return std::unexpected("remove_fake: " + error.message());
  return {};
}

std::vector<FakeCall> fake_calls(std::string_view program) {
  std::vector<FakeCall> out;
  auto dir = sandbox_folder("fake-calls");
  if (!dir) return out;
  std::vector<std::pair<std::string, std::string>> files;  // file name, program
  std::error_code error;
  // If the folder cannot be opened the loop runs zero times, so the result looks the same as no
  // calls.
  for (const auto& entry : fs::directory_iterator(*dir, error)) {
    const std::string file_name = entry.path().filename().string();
    auto name = program_of(file_name);
    if (name && (program.empty() || *name == program)) files.emplace_back(file_name, *name);
  }
  // The nanosecond prefix has a fixed width, so the names sort by time.
  std::ranges::sort(files);
  for (auto& [file_name, name] : files) out.push_back(read_call(*dir / file_name, std::move(name)));
  return out;
}

// Drops the records of every program, so read what is still needed with fake_calls first.
void clear_fake_calls() {
  auto dir = sandbox_folder("fake-calls");
  if (!dir) return;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(*dir, error)) fs::remove(entry.path(), error);
}

std::optional<FakeCall> wait_for_fake_call(std::string_view program,
                                           std::chrono::milliseconds timeout) {
  auto dir = sandbox_folder("fake-calls");
  if (!dir) return std::nullopt;
  // Watch first, then look, so that a call landing in between is not missed.
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch >= 0) inotify_add_watch(watch, dir->c_str(), IN_MOVED_TO | IN_CREATE);
  const auto deadline = Clock::now() + timeout;
  std::optional<FakeCall> found;
  while (true) {
    // Each round scans the folder again; the events only say when to look. The scan comes before
    // the deadline check, so even a zero timeout finds a call already recorded.
    auto calls = fake_calls(program);
    if (!calls.empty()) {
      found = std::move(calls.front());
      break;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    if (watch >= 0) {
      pollfd fd{watch, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) > 0) {
        char events[4096];
        // Empties the queue so that the next poll sleeps until something new happens. The
        // descriptor is non-blocking, so read fails instead of waiting once nothing is left.
        while (read(watch, events, sizeof events) > 0) {
        }
      }
    } else {
      usleep(20'000);
    }
  }
  if (watch >= 0) close(watch);
  return found;
}

}  // namespace e2e
