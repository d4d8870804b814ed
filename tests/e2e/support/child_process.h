// A program an end-to-end test starts (the shell, a helper tool), owned by
// PID: its output is captured, every wait on it is bounded, and it is ended
// (SIGTERM, then SIGKILL) at the latest when its owner goes away.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

struct ChildOptions {
  // argv[0] is looked up on PATH (the child's, when `env` changes it) when
  // it has no '/'.
  std::vector<std::string> argv{};
  // Changes to this process's environment: a value sets the variable,
  // nullopt removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> env{};
  std::filesystem::path cwd{};  // empty: this process's
  // Copies the child's output to this process's stderr as it comes, each
  // line prefixed with "[<argv[0]'s file name> <pid>] ", so that CTest shows
  // it when the test fails.
  bool echo = true;
};

struct ExitStatus {
  int code = 0;    // the exit code; 128 + signal when a signal ended it
  int signal = 0;  // the signal that ended it, 0 when it exited
};

enum class Stream { Out, Err };

class Child {
 public:
  [[nodiscard]] static std::expected<std::unique_ptr<Child>, std::string> start(
      ChildOptions options);

  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Ends the child when it still runs.
  ~Child();

  [[nodiscard]] pid_t pid() const { return pid_; }

  // The exit status once it has exited; nullopt when it still runs after
  // `timeout`.
  [[nodiscard]] std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds timeout);
  // SIGTERM, SIGKILL when it is still there after `grace`; returns how it
  // ended (at once when it had already).
  ExitStatus end(std::chrono::milliseconds grace = std::chrono::seconds(5));
  [[nodiscard]] bool running();
  // Sends `signal` to the child (not to its own children).
  void send_signal(int signal) const;

  // Everything captured so far.
  [[nodiscard]] std::string out() const;
  [[nodiscard]] std::string err() const;
  // True once the captured text of `stream` contains `needle`; false when it
  // has not within `timeout` (or the stream has closed without it).
  [[nodiscard]] bool wait_for_output(Stream stream, std::string_view needle,
                                     std::chrono::milliseconds timeout);
  // The same with a test on the whole captured text.
  [[nodiscard]] bool wait_for_output(Stream stream,
                                     const std::function<bool(std::string_view)>& match,
                                     std::chrono::milliseconds timeout);

 private:
  Child(pid_t pid, int pidfd, int out_fd, int err_fd, int wake_fd, ChildOptions options);
  void read_output() noexcept;
  // waitpid without blocking; fills status_ once the child has exited.
  bool reap();

  pid_t pid_;
  int pidfd_;   // -1 when the kernel has none; waits then poll
  int out_fd_;  // read ends of the child's stdout and stderr pipes
  int err_fd_;
  int wake_fd_;  // eventfd that tells the reader thread to finish
  ChildOptions options_;
  std::string prefix_;
  std::optional<ExitStatus> status_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string out_;
  std::string err_;
  bool out_open_ = true;
  bool err_open_ = true;
  std::thread reader_;
};

// Runs a program to its end (bounded) and gives its status and output.
struct RunResult {
  ExitStatus status;
  std::string out;
  std::string err;
};
[[nodiscard]] std::expected<RunResult, std::string> run_to_end(ChildOptions options,
                                                               std::chrono::milliseconds timeout);

}  // namespace e2e
