// Throughput of the device lock when several processes want it at once, and
// of sign_out_everywhere under the same contention. Runs inside the test
// sandbox, which gives it a keyring and the sign-in server's address:
//
//   tests/e2e/sandbox/run-in-sandbox build/bench/signin/signin_lock_bench
//
// Besides the rates it checks what must hold whatever the speed: no two
// holders at once, and every sign-out marker greater than the one before.
// Exit status 0 when both hold.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop-shell/shared-signin/src/lock.h"
#include "desktop-shell/shared-signin/src/marker.h"
#include "desktop-shell/shared-signin/src/store.h"
#include "platform/os/clock.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using shared_signin::SigninDir;

constexpr int kProcesses = 8;
constexpr int kLockRounds = 200;
constexpr int kSignOutRounds = 50;

// Children are forked before the parent starts any thread (the test server
// has several); they wait on this pipe until the parent closes it.
struct StartGate {
  int fds[2] = {-1, -1};
  StartGate() {
    if (pipe(fds) != 0) std::abort();
  }
  void wait_in_child() {
    close(fds[1]);
    char byte;
    (void)!read(fds[0], &byte, 1);
    close(fds[0]);
  }
  void open_in_parent() {
    close(fds[0]);
    close(fds[1]);
  }
};

template <typename Work>
std::vector<pid_t> fork_children(StartGate& gate, Work work) {
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
      gate.wait_in_child();
      _exit(work(i));
    }
    children.push_back(pid);
  }
  return children;
}

int wait_children(const std::vector<pid_t>& children) {
  int failed = 0;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  return failed;
}

void append(int fd, const std::string& line) { (void)!write(fd, line.data(), line.size()); }

// Counts the acquisitions in a log of "+i" / "-i" lines and every time one
// process entered while another was inside.
struct LogCheck {
  int acquisitions = 0;
  int overlaps = 0;
};
LogCheck check_log(const std::filesystem::path& log) {
  LogCheck check;
  std::ifstream in(log);
  std::string line;
  std::string inside;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '+') {
      if (!inside.empty()) ++check.overlaps;
      inside = line.substr(1);
      ++check.acquisitions;
    } else {
      if (line.substr(1) != inside) ++check.overlaps;
      inside.clear();
    }
  }
  return check;
}

double per_second(int count, Clock::duration took) {
  return count / std::chrono::duration<double>(took).count();
}

bool run_lock_phase(const std::filesystem::path& root) {
  const SigninDir dir{.path = root / "lock", .named_by_user = true};
  const std::filesystem::path log = root / "lock.log";
  StartGate gate;
  auto children = fork_children(gate, [&](int i) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    int failures = 0;
    for (int round = 0; round < kLockRounds; ++round) {
      auto lock = shared_signin::DeviceLock::acquire(dir, 30s);
      if (!lock) {
        ++failures;
        continue;
      }
      append(fd, "+" + std::to_string(i) + "\n");
      append(fd, "-" + std::to_string(i) + "\n");
    }
    return failures == 0 ? 0 : 1;
  });
  auto start = Clock::now();
  gate.open_in_parent();
  int failed = wait_children(children);
  auto took = Clock::now() - start;
  LogCheck check = check_log(log);
  std::printf("lock: %d processes x %d: %d acquisitions in %.2f s = %.0f/s, overlaps: %d%s\n",
              kProcesses, kLockRounds, check.acquisitions,
              std::chrono::duration<double>(took).count(), per_second(check.acquisitions, took),
              check.overlaps, failed != 0 ? ", some processes failed to take it" : "");
  return check.overlaps == 0 && failed == 0 && check.acquisitions == kProcesses * kLockRounds;
}

bool run_sign_out_phase(const std::filesystem::path& root) {
  const SigninDir dir{.path = root / "signout", .named_by_user = true};
  std::filesystem::create_directories(dir.path);
  // Ahead of the clock, every sign-out writes exactly the old value plus
  // one, so the last value tells whether any write was lost or went back.
  const int64_t first = platform::now_unix_ms() + 86'400'000;
  std::ofstream(dir.path / "signed-out-at") << first << "\n";

  const std::filesystem::path results = root / "signout.log";
  StartGate gate;
  auto children = fork_children(gate, [&](int i) {
    int fd = open(results.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const std::string record = R"({"v":1,"user_id":"bench-)" + std::to_string(i) +
                               R"(","refresh_token":"rt-bench-0123456789","updated_at":1})";
    for (int round = 0; round < kSignOutRounds; ++round) {
      {
        auto lock = shared_signin::DeviceLock::acquire(dir, 30s);
        if (lock) (void)shared_signin::vault_write(shared_signin::shared_vault_key(), record);
      }
      auto store = shared_signin::open_signin_store(dir);
      auto removed = shared_signin::sign_out_everywhere(store);
      if (!removed) {
        append(fd, shared_signin::signin_error_word(removed.error()) + "\n");
      } else {
        append(fd, *removed ? "removed\n" : "none\n");
      }
    }
    return 0;
  });

  auto server = e2e::TestServer::start();
  if (!server) {
    std::fprintf(stderr, "signin_lock_bench: %s\n", server.error().c_str());
    gate.open_in_parent();
    wait_children(children);
    return false;
  }
  e2e::ScriptedResponse ok;
  ok.body = "{}";
  (*server)->script("/api/auth/logout", ok);

  // Watches the marker while the children work: it may read 0 between a
  // truncation and the write, but must never read a smaller real value.
  std::atomic<bool> done = false;
  int decreases = 0;
  std::thread watcher([&] {
    int64_t last = first;
    while (!done.load()) {
      int64_t now = shared_signin::read_signed_out_at(dir);
      if (now != 0 && now < last) ++decreases;
      if (now != 0) last = now;
      std::this_thread::sleep_for(1ms);
    }
  });

  auto start = Clock::now();
  gate.open_in_parent();
  int failed = wait_children(children);
  auto took = Clock::now() - start;
  done = true;
  watcher.join();

  int removed = 0, none = 0, busy = 0, other = 0;
  std::ifstream in(results);
  for (std::string line; std::getline(in, line);) {
    if (line == "removed") {
      ++removed;
    } else if (line == "none") {
      ++none;
    } else if (line == "busy") {
      ++busy;
    } else {
      ++other;
    }
  }
  const int successes = removed + none;
  const int64_t last = shared_signin::read_signed_out_at(dir);
  const auto logouts = static_cast<int>((*server)->requests_to("/api/auth/logout").size());
  const bool increasing = last == first + successes && decreases == 0;
  std::printf(
      "sign-out: %d processes x %d: %d sign-outs in %.2f s = %.1f/s (records removed %d, none "
      "%d, busy %d, other failures %d), logout calls %d, marker +%lld for %d sign-outs, "
      "decreases seen %d: %s\n",
      kProcesses, kSignOutRounds, successes, std::chrono::duration<double>(took).count(),
      per_second(successes, took), removed, none, busy, other, logouts,
      static_cast<long long>(last - first), successes, decreases,
      increasing ? "strictly increasing" : "NOT strictly increasing");
  return increasing && failed == 0 && logouts == removed;
}

}  // namespace

int main() {
  std::error_code error;
  auto root =
      std::filesystem::temp_directory_path() / ("orvel-lock-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(root, error);
  std::filesystem::create_directories(root);
  bool lock_ok = run_lock_phase(root);
  bool sign_out_ok = run_sign_out_phase(root);
  std::filesystem::remove_all(root, error);
  return lock_ok && sign_out_ok ? 0 : 1;
}
