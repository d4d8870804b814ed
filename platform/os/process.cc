#include "platform/os/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/os/scoped_init.h"

extern char** environ;

namespace platform {
namespace {

ProcessError os_error(int code) { return ProcessError{code, std::strerror(code)}; }

// One end of a pipe, closed when it goes out of scope.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  [[nodiscard]] int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

std::expected<Pipe, ProcessError> make_pipe() {
  // Close-on-exec, so that no other child (ours or a WebKit helper's) keeps
  // the write end open and our read never sees end of file.
  std::array<int, 2> fds{};
  if (::pipe2(fds.data(), O_CLOEXEC) != 0) return std::unexpected(os_error(errno));
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

using SpawnActions = ScopedInit<posix_spawn_file_actions_t, posix_spawn_file_actions_init,
                                posix_spawn_file_actions_destroy>;
using SpawnAttr = ScopedInit<posix_spawnattr_t, posix_spawnattr_init, posix_spawnattr_destroy>;

// The child starts with every signal at its default and none blocked: the
// shell (or a library in it) may ignore SIGPIPE, and a child that inherits
// that behaves differently from one started from a terminal.
int reset_signals(posix_spawnattr_t* attr) {
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  if (int rc = posix_spawnattr_setsigdefault(attr, &all); rc != 0) return rc;
  if (int rc = posix_spawnattr_setsigmask(attr, &none); rc != 0) return rc;
  return posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

int connect_null(posix_spawn_file_actions_t* actions, int target) {
  return posix_spawn_file_actions_addopen(actions, target, "/dev/null",
                                          target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
}

struct Child {
  pid_t pid = -1;
  Fd stdout_read;  // set only for captured streams
  Fd stderr_read;
};

std::expected<Child, ProcessError> start(const Command& command, bool capture) {
  SpawnActions actions;
  SpawnAttr attr;
  if (!actions.ok() || !attr.ok()) return std::unexpected(os_error(ENOMEM));
  if (int rc = reset_signals(attr.get()); rc != 0) return std::unexpected(os_error(rc));

  Child child;
  Pipe out_pipe;
  Pipe err_pipe;
  const Stdio in_mode = capture ? Stdio::Null : command.stdin_mode;
  const Stdio out_mode = capture ? Stdio::Capture : command.stdout_mode;
  const Stdio err_mode = capture ? Stdio::Capture : command.stderr_mode;

  if (in_mode != Stdio::Inherit) {
    if (int rc = connect_null(actions.get(), STDIN_FILENO); rc != 0) {
      return std::unexpected(os_error(rc));
    }
  }
  const std::pair<Stdio, int> outputs[] = {{out_mode, STDOUT_FILENO}, {err_mode, STDERR_FILENO}};
  for (const auto& [mode, target] : outputs) {
    if (mode == Stdio::Inherit) continue;
    if (mode == Stdio::Null || !capture) {
      if (int rc = connect_null(actions.get(), target); rc != 0) {
        return std::unexpected(os_error(rc));
      }
      continue;
    }
    Pipe& pipe = target == STDOUT_FILENO ? out_pipe : err_pipe;
    auto made = make_pipe();
    if (!made) return std::unexpected(made.error());
    pipe = std::move(*made);
    if (int rc = posix_spawn_file_actions_adddup2(actions.get(), pipe.write.get(), target);
        rc != 0) {
      return std::unexpected(os_error(rc));
    }
  }

  // Not the display connection, not the engine's sockets, nor a file a
  // library opened without close-on-exec.
  if (command.only_standard_streams) {
    if (int rc = posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
        rc != 0) {
      return std::unexpected(os_error(rc));
    }
  }

  std::vector<char*> argv;
  argv.reserve(command.args.size() + 2);
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const auto& arg : command.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  if (int rc = posix_spawnp(&child.pid, command.program.c_str(), actions.get(), attr.get(),
                            argv.data(), environ);
      rc != 0) {
    return std::unexpected(os_error(rc));
  }
  child.stdout_read = std::move(out_pipe.read);
  child.stderr_read = std::move(err_pipe.read);
  return child;
}

std::expected<ExitStatus, ProcessError> wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::unexpected(os_error(errno));
  }
  ExitStatus result;
  if (WIFEXITED(status)) {
    result.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

// Reads both pipes together: a child that fills the one we are not reading
// would otherwise block forever.
std::expected<void, ProcessError> drain(Child& child, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{
      {{child.stdout_read.get(), POLLIN, 0}, {child.stderr_read.get(), POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&out, &err};
  std::array<char, 4096> buffer{};
  int open = 2;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error(errno));
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        fds[i].fd = -1;  // poll skips negative descriptors
        --open;
        continue;
      }
      sinks[i]->append(buffer.data(), static_cast<size_t>(n));
    }
  }
  return {};
}

}  // namespace

std::expected<ProcessOutput, ProcessError> process_output(const Command& command) {
  auto child = start(command, true);
  if (!child) return std::unexpected(child.error());
  ProcessOutput output;
  auto drained = drain(*child, output.stdout_bytes, output.stderr_bytes);
  child->stdout_read.reset();
  child->stderr_read.reset();
  auto status = wait_for(child->pid);  // always reap, even after a read failure
  if (!drained) return std::unexpected(drained.error());
  if (!status) return std::unexpected(status.error());
  output.status = *status;
  return output;
}

std::expected<ExitStatus, ProcessError> process_status(const Command& command) {
  auto child = start(command, false);
  if (!child) return std::unexpected(child.error());
  return wait_for(child->pid);
}

std::expected<void, ProcessError> process_spawn(const Command& command) {
  auto child = start(command, false);
  if (!child) return std::unexpected(child.error());
  std::thread([pid = child->pid] { (void)wait_for(pid); }).detach();
  return {};
}

std::expected<int, ProcessError> process_start(const Command& command) {
  auto child = start(command, false);
  if (!child) return std::unexpected(child.error());
  return child->pid;
}

}  // namespace platform
