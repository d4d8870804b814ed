/*
 * Starts a program with posix_spawn, collects its stdout and stderr on a reader thread, and hands
 * back its exit status. Child::start makes the pipes, the environment and the process, and then
 * the thread. That thread appends to the captured texts under mutex_ and signals changed_, on
 * which the output waits sleep. The exit status takes another path: reap fills status_ without the
 * lock, and the waiting and ending calls go through it, so those calls belong on one thread.
 * run_to_end strings the steps together for programs that need no interaction.
 */
#include "tests/e2e/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// After the child exits, how long to wait for the last of its output (its
// own children may hold the pipes open longer).
constexpr auto kOutputDrain = std::chrono::seconds(1);

struct Pipe {
  int read = -1;
  int write = -1;
};

// O_CLOEXEC keeps both ends out of other programs this process starts; a stray write end there
// would hold back end of file. The copies that dup2 makes in the child do not carry the flag.
std::expected<Pipe, std::string> make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(std::string("pipe2: ") + strerror(errno));
  return Pipe{fds[0], fds[1]};
}

// Resetting to -1 makes a second call on the same descriptor do nothing.
void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Starts from this process's variables and applies the changes in order, so the last change to a
// name wins. The map leaves one entry per name, which program_on_path relies on when it looks for
// PATH.
std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& changes) {
  std::map<std::string, std::string> vars;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    // Only the first '=' separates: "A=b=c" is the variable A with the value "b=c".
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    vars.insert_or_assign(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      vars.insert_or_assign(name, *value);
    } else {
      vars.erase(name);
    }
  }
  std::vector<std::string> out;
  out.reserve(vars.size());
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

// The pointers lead into the strings of `texts`, which must stay alive and unchanged while the
// result is in use. The closing nullptr is how exec finds the end of the list.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> out;
  out.reserve(texts.size() + 1);
  for (auto& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

// posix_spawnp looks in this process's PATH; a child given a PATH of its
// own must be looked up in that one, as its shell would.
std::optional<std::string> program_on_path(const std::string& name,
                                           const std::vector<std::string>& env_texts) {
  if (name.find('/') != std::string::npos) return name;
  std::string path = "/bin:/usr/bin";  // what the C library uses without PATH
  for (const auto& text : env_texts) {
    if (text.starts_with("PATH=")) path = text.substr(5);
  }
  std::size_t start = 0;
  // `<=` lets an empty last entry count. With "/a:" the first round takes "/a" and sets start to
  // 3, the text's size; the second finds colon == start and tries ".".
  while (start <= path.size()) {
    const std::size_t colon = std::min(path.find(':', start), path.size());
    const std::string dir = colon == start ? "." : path.substr(start, colon - start);
    const std::string candidate = dir + "/" + name;
    std::error_code error;
    // access also succeeds for a directory that may be searched, hence the second test for a
    // regular file.
    if (access(candidate.c_str(), X_OK) == 0 &&
        std::filesystem::is_regular_file(candidate, error)) {
      return candidate;
    }
    start = colon + 1;
  }
  return std::nullopt;
}

// A child ended by SIGTERM (15) gives code 143 and signal 15; one that exits with 3 gives code 3
// and signal 0.
ExitStatus status_from(int raw) {
  if (WIFSIGNALED(raw)) return {.code = 128 + WTERMSIG(raw), .signal = WTERMSIG(raw)};
  return {.code = WEXITSTATUS(raw), .signal = 0};
}

}  // namespace

std::expected<std::unique_ptr<Child>, std::string> Child::start(ChildOptions options) {
  if (options.argv.empty()) return std::unexpected("child: no program given");
  auto out = make_pipe();
  if (!out) return std::unexpected(out.error());
  auto err = make_pipe();
  if (!err) {
    close(out->read);
    close(out->write);
    return std::unexpected(err.error());
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out->write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err->write, STDERR_FILENO);
  if (!options.cwd.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());
  }
  // The test's own signal mask and handlers are none of the child's business.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // The mask and the default handlers set above take effect only with these flags.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // argv and envp point into these two vectors, so both must outlive the posix_spawn call.
  std::vector<std::string> argv_texts = options.argv;
  std::vector<std::string> env_texts = child_environment(options.env);
  std::vector<char*> argv = pointers_to(argv_texts);
  std::vector<char*> envp = pointers_to(env_texts);

  const auto program = program_on_path(options.argv[0], env_texts);
  pid_t pid = -1;
  // The child still sees argv[0] as the caller wrote it; only the file to run is the resolved
  // path. A program that was not found takes the same error path as a failed spawn.
  const int spawned =
      program ? posix_spawn(&pid, program->c_str(), &actions, &attributes, argv.data(), envp.data())
              : ENOENT;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The child has its own copies by now. While this process held a write end, the reader would
  // never see end of file.
  close(out->write);
  close(err->write);
  if (spawned != 0) {
    close(out->read);
    close(err->read);
    return std::unexpected("child: cannot start " + options.argv[0] + ": " + strerror(spawned));
  }

  // A failure leaves -1, and wait_for_exit then sleeps in short steps instead of polling the
  // descriptor.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::unique_ptr<Child> child(
      new Child(pid, pidfd, out->read, err->read, wake, std::move(options)));
  // The thread starts only after the constructor has finished, so it finds every member ready. The
  // raw pointer stays good because the object lives on the heap and its destructor joins the
  // thread.
  child->reader_ = std::thread([raw = child.get()] { raw->read_output(); });
  return child;
}

// Takes over all the descriptors. For "/bin/sh" with PID 42 the prefix is "[sh 42] ".
Child::Child(pid_t pid, int pidfd, int out_fd, int err_fd, int wake_fd, ChildOptions options)
    : pid_(pid),
      pidfd_(pidfd),
      out_fd_(out_fd),
      err_fd_(err_fd),
      wake_fd_(wake_fd),
      options_(std::move(options)) {
  prefix_ = "[" + std::filesystem::path(options_.argv[0]).filename().string() + " " +
            std::to_string(pid_) + "] ";
}

Child::~Child() {
  end();
  if (wake_fd_ >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_fd_, &one, sizeof one);
  }
  // The thread polls and reads these descriptors, so it must be joined before they are closed; a
  // closed number could be reused for another file.
  if (reader_.joinable()) reader_.join();
  close_fd(out_fd_);
  close_fd(err_fd_);
  close_fd(wake_fd_);
  close_fd(pidfd_);
}

void Child::read_output() noexcept {
  bool at_line_start[2] = {true, true};
  bool waking = false;
  while (true) {
    pollfd fds[3] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      // poll skips negative descriptors. A closed pipe left in the set would report a hang-up
      // every time and keep the loop spinning.
      if (!out_open_) fds[0].fd = -1;
      if (!err_open_) fds[1].fd = -1;
      if (!out_open_ && !err_open_) return;
    }
    // Once told to finish, take what is already there and stop.
    const int ready = poll(fds, 3, waking ? 0 : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    if (fds[2].revents != 0) waking = true;
    for (int i = 0; i < 2; ++i) {
      // Tests for any event, not just POLLIN, because a pipe whose writers are gone may report
      // only POLLHUP; the read then returns 0.
      if (fds[i].revents == 0) continue;
      char buffer[8192];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      std::lock_guard lock(mutex_);
      // End of file and a read error both count as the stream being closed.
      if (n <= 0) {
        (i == 0 ? out_open_ : err_open_) = false;
      } else {
        (i == 0 ? out_ : err_).append(buffer, static_cast<std::size_t>(n));
        if (options_.echo) {
          std::string echoed;
          // A read can stop in mid-line, so at_line_start carries over to the next one. "a\nb"
          // followed by "c\n" prints two prefixed lines, "a" and "bc". The prefix waits for a
          // line's first byte, so a final newline leaves no bare prefix behind.
          for (ssize_t k = 0; k < n; ++k) {
            if (at_line_start[i]) echoed += prefix_;
            echoed += buffer[k];
            at_line_start[i] = buffer[k] == '\n';
          }
          [[maybe_unused]] const auto written = write(STDERR_FILENO, echoed.data(), echoed.size());
        }
      }
      // Sent for new text and for a closed stream alike, since waiters look for either.
      changed_.notify_all();
    }
  }
}

// A child can be reaped only once, so the first status is kept and later calls return early. Both
// 0 (still running) and -1 (error) from waitpid give false.
bool Child::reap() {
  if (status_) return true;
  int raw = 0;
  const pid_t got = waitpid(pid_, &raw, WNOHANG);
  if (got != pid_) return false;
  status_ = status_from(raw);
  return true;
}

// Tries reap before looking at the clock, so a zero timeout still notices a child that has already
// exited. After the exit it may take up to kOutputDrain longer than `timeout`, and it returns the
// status even if a stream is still open then.
std::optional<ExitStatus> Child::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!reap()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    if (pidfd_ >= 0) {
      pollfd fd{pidfd_, POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left.count()));
    } else {
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
    }
  }
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, kOutputDrain, [this] { return !out_open_ && !err_open_; });
  return status_;
}

ExitStatus Child::end(std::chrono::milliseconds grace) {
  if (reap()) return *status_;
  kill(pid_, SIGTERM);
  if (auto status = wait_for_exit(grace)) return *status;
  kill(pid_, SIGKILL);
  // SIGKILL cannot be refused; the wait is bounded all the same.
  if (auto status = wait_for_exit(std::chrono::seconds(10))) return *status;
  // The child was not reaped in time, so this result (code 137) is assumed and status_ stays
  // empty.
  return {.code = 128 + SIGKILL, .signal = SIGKILL};
}

// Reaps the child as a side effect and does not wait for its last output.
bool Child::running() { return !reap(); }

void Child::send_signal(int signal) const {
  // Once the child is reaped, the kernel may give its PID to another process, so nothing is sent
  // after that. Until then even a dead child keeps its PID.
  if (!status_) kill(pid_, signal);
}

std::string Child::out() const {
  std::lock_guard lock(mutex_);
  return out_;
}

std::string Child::err() const {
  std::lock_guard lock(mutex_);
  return err_;
}

bool Child::wait_for_output(Stream stream, std::string_view needle,
                            std::chrono::milliseconds timeout) {
  return wait_for_output(
      stream, [needle](std::string_view text) { return text.find(needle) != text.npos; }, timeout);
}

// `match` runs with mutex_ held, so it must not call out() or err() on this child, which would
// lock it again. It gets the whole text each time, and may run again when only the other stream
// has changed.
bool Child::wait_for_output(Stream stream, const std::function<bool(std::string_view)>& match,
                            std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const std::string& text = stream == Stream::Out ? out_ : err_;
  const bool& open = stream == Stream::Out ? out_open_ : err_open_;
  bool found = false;
  changed_.wait_for(lock, timeout, [&] {
    // Matching comes before the check for a closed stream, so text that arrived just before the
    // end still counts.
    found = match(text);
    return found || !open;
  });
  return found;
}

std::expected<RunResult, std::string> run_to_end(ChildOptions options,
                                                 std::chrono::milliseconds timeout) {
  // Copied now because start takes the options by move, and the timeout message needs the name.
  const std::string program = options.argv.empty() ? std::string() : options.argv[0];
  auto child = Child::start(std::move(options));
  if (!child) return std::unexpected(child.error());
  auto status = (*child)->wait_for_exit(timeout);
  if (!status) {
    (*child)->end();
    return std::unexpected(program + " did not finish within " + std::to_string(timeout.count()) +
                           " ms");
  }
  return RunResult{.status = *status, .out = (*child)->out(), .err = (*child)->err()};
}

}  // namespace e2e
