#include "desktop-shell/shared-signin/src/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "desktop-shell/shared-signin/src/net/sso_client.h"
#include "desktop-shell/shared-signin/src/vault.h"

namespace shared_signin {
namespace {

using namespace std::chrono_literals;

constexpr const char* kLockName = "device.lock";

// The start-up step holds the lock across a vault read, a refresh call, a
// vault write, a ticket call and a vault delete; a server call on the
// fallback client runs on libcurl's own limit.
constexpr std::chrono::seconds kLongestServerCall =
    std::max(kSsoHeadLimit + kSsoBodyLimit, kSsoFallbackLimit + 1s);
constexpr std::chrono::seconds kLongestLegitimateHold = 3 * kVaultTimeout + 2 * kLongestServerCall;
static_assert(kLockRefreshCap >= kLongestLegitimateHold + 20s,
              "a holder at its bounds must still be inside the heartbeat");
static_assert(kLockRefreshEvery * 3 <= kLockStaleAfter,
              "a late beat or two must not let the file go stale");

// Waiters hold the folder lock only for a stat and an unlink, so a waiter
// gives up on it soon; a release must not leave its file behind for a mere
// moment of contention, so it tries for longer.
constexpr std::chrono::milliseconds kWaiterGuardWait{50};
constexpr std::chrono::milliseconds kReleaseGuardWait{1000};

// A stale file that keeps coming back (or cannot be deleted) must not make the
// retry loop spin: after this many immediate retries the ordinary wait rules.
constexpr int kMaxImmediateRetries = 8;

// File systems keep times beyond the clock's range (its nanoseconds end in
// 2262); those stay at the end they lie beyond instead of wrapping around.
std::chrono::system_clock::time_point modified_time(const struct stat& info) {
  using Clock = std::chrono::system_clock;
  constexpr auto kLast = std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max());
  if (info.st_mtim.tv_sec >= kLast.count()) return Clock::time_point::max();
  if (info.st_mtim.tv_sec <= -kLast.count()) return Clock::time_point::min();
  auto since_epoch =
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(since_epoch));
}

// Serialises, among the processes of this library, every look at the lock
// file that ends in deleting it: the stale check of a waiter and the "still
// ours" check of a release. Without it, a waiter that found a stale file
// could delete the fresh one that another waiter had just put in its place,
// and both would hold the lock. The kernel drops an flock when its process
// dies, so this guard is never left behind; it is held for a stat and an
// unlink only, and never waited for longer than a few milliseconds. Where the
// file system has no flock, the checks run unguarded.
class UnlinkGuard {
 public:
  UnlinkGuard(int dir_fd, std::chrono::milliseconds wait) : fd_(dir_fd) {
    auto give_up = std::chrono::steady_clock::now() + wait;
    for (;;) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) {
        state_ = State::Unsupported;
        return;
      }
      if (std::chrono::steady_clock::now() >= give_up) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~UnlinkGuard() {
    if (state_ == State::Held) flock(fd_, LOCK_UN);
  }
  UnlinkGuard(const UnlinkGuard&) = delete;
  UnlinkGuard& operator=(const UnlinkGuard&) = delete;

  // False when another process kept the guard for the whole wait.
  [[nodiscard]] bool usable() const { return state_ != State::Busy; }

 private:
  enum class State : uint8_t { Busy, Held, Unsupported };
  int fd_;
  State state_ = State::Busy;
};

LockError io_error(std::string_view what, int error) {
  return {LockErrorKind::Io, std::string(what) + ": " + std::strerror(error)};
}

}  // namespace

bool lock_file_stale(std::chrono::system_clock::time_point modified,
                     std::chrono::system_clock::time_point now,
                     std::chrono::milliseconds stale_after) {
  // Compared this way round, a modification time at the clock's far end
  // cannot overflow the difference.
  return modified < now - stale_after;
}

std::chrono::steady_clock::time_point lock_wait_deadline(
    std::chrono::steady_clock::time_point start, std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  if (wait <= wait.zero()) return start;
  // The room left is measured in the wait's own unit: converting the wait to
  // the clock's nanoseconds first would overflow for waits of centuries.
  const Clock::duration since = start.time_since_epoch();
  const Clock::duration room =
      since >= since.zero() ? Clock::duration::max() - since : Clock::duration::max();
  if (wait >= std::chrono::duration_cast<std::chrono::milliseconds>(room)) {
    return Clock::time_point::max();
  }
  return start + std::chrono::duration_cast<Clock::duration>(wait);
}

// Everything a held lock owns. It lives behind a pointer so that the
// keep-alive thread's view of it survives moves of the guard.
struct DeviceLock::Held {
  Held(UniqueFd dir_fd, int file_fd) : dir(std::move(dir_fd)), fd(file_fd) {}
  ~Held() {
    if (keep_alive.joinable()) {
      keep_alive.request_stop();
      keep_alive.join();
    }
    if (fd >= 0) close(fd);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  void keep_fresh(std::stop_token stop, LockTiming timing) noexcept {
    auto until = lock_wait_deadline(std::chrono::steady_clock::now(), timing.refresh_cap);
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    while (!stop.stop_requested()) {
      auto next = std::min(
          lock_wait_deadline(std::chrono::steady_clock::now(), timing.refresh_every), until);
      wake.wait_until(lock, stop, next, [] { return false; });
      if (stop.stop_requested()) break;
      if (std::chrono::steady_clock::now() >= until) break;
      // Our own inode through our own descriptor: after a takeover this
      // touches the unlinked old file, never the new holder's.
      futimens(fd, nullptr);
    }
  }

  // The file at the lock path is still the one we created. The descriptor we
  // keep open pins our inode, so a newer file cannot carry the same number.
  bool still_ours() const {
    struct stat mine {};
    struct stat there {};
    if (fstat(fd, &mine) != 0) return false;
    if (fstatat(dir.get(), kLockName, &there, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
  }

  UniqueFd dir;
  int fd;
  std::jthread keep_alive;
};

DeviceLock::DeviceLock(std::filesystem::path path, std::unique_ptr<Held> held)
    : path_(std::move(path)), held_(std::move(held)) {}

DeviceLock::DeviceLock(DeviceLock&&) noexcept = default;

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    release();
    path_ = std::move(other.path_);
    held_ = std::move(other.held_);
  }
  return *this;
}

DeviceLock::~DeviceLock() { release(); }

std::expected<DeviceLock, LockError> DeviceLock::acquire(const SigninDir& dir,
                                                         std::chrono::milliseconds wait,
                                                         LockTiming timing) {
  auto dir_fd = open_signin_dir(dir, /*create=*/true);
  if (!dir_fd) return std::unexpected(LockError{LockErrorKind::Io, dir_fd.error()});
  const auto deadline = lock_wait_deadline(std::chrono::steady_clock::now(), wait);
  int immediate_retries = 0;
  for (;;) {
    int fd = openat(dir_fd->get(), kLockName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
    if (fd >= 0) {
      std::string pid = std::to_string(getpid()) + "\n";
      // Only informational: a short write leaves the lock held.
      [[maybe_unused]] ssize_t written = write(fd, pid.data(), pid.size());
      auto held = std::make_unique<Held>(std::move(*dir_fd), fd);
      Held* state = held.get();
      try {
        held->keep_alive = std::jthread(
            [state, timing](std::stop_token stop) { state->keep_fresh(stop, timing); });
      } catch (const std::system_error&) {
        // Without a thread the lock is still held; its file just ages from
        // now, as a holder's file does that never refreshes it.
      }
      return DeviceLock(dir.path / kLockName, std::move(held));
    }
    if (errno != EEXIST) return std::unexpected(io_error("device lock", errno));

    if (immediate_retries < kMaxImmediateRetries) {
      UnlinkGuard guard(dir_fd->get(), kWaiterGuardWait);
      struct stat info {};
      if (guard.usable() && fstatat(dir_fd->get(), kLockName, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          lock_file_stale(modified_time(info), std::chrono::system_clock::now(),
                          timing.stale_after) &&
          (unlinkat(dir_fd->get(), kLockName, 0) == 0 || errno == ENOENT)) {
        ++immediate_retries;
        continue;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return std::unexpected(LockError{LockErrorKind::Busy, {}});
    }
    std::this_thread::sleep_for(kLockRetryPause);
  }
}

void DeviceLock::release() noexcept {
  if (!held_) return;
  if (held_->keep_alive.joinable()) {
    held_->keep_alive.request_stop();
    held_->keep_alive.join();
  }
  {
    // Unguarded, the check and the unlink could straddle a waiter's takeover
    // and delete the file that the new holder has just created.
    UnlinkGuard guard(held_->dir.get(), kReleaseGuardWait);
    if (guard.usable() && held_->still_ours()) unlinkat(held_->dir.get(), kLockName, 0);
  }
  held_.reset();
}

}  // namespace shared_signin
