// The device lock: one file in the sign-in directory, created exclusively,
// that serialises every change of the shared record among all of the user's
// shells and all of their threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop-shell/shared-signin/src/directory.h"

namespace shared_signin {

enum class LockErrorKind : uint8_t { Busy, Io };
struct LockError {
  LockErrorKind kind;
  std::string text;  // the I/O error's description; empty for Busy
};

// A lock file older than this belongs to a holder that died.
inline constexpr std::chrono::seconds kLockStaleAfter{20};
inline constexpr std::chrono::milliseconds kLockRetryPause{40};

// While it works, a holder sets its file's time to now this often, so that a
// holder that is slow but alive is never taken for dead.
inline constexpr std::chrono::seconds kLockRefreshEvery{5};

// The heartbeat stops after this long, so that a holder stuck for good is
// taken over 20 s later. It is well beyond the longest legitimate hold: the
// start-up step's three vault calls and two server calls, each at its own
// bound (lock.cc checks the sum).
inline constexpr std::chrono::seconds kLockRefreshCap{120};

// The shell always uses the defaults; tests shrink them to watch the rules
// work within a second.
struct LockTiming {
  std::chrono::milliseconds stale_after = kLockStaleAfter;
  std::chrono::milliseconds refresh_every = kLockRefreshEvery;
  std::chrono::milliseconds refresh_cap = kLockRefreshCap;
};

// Strictly more than the limit: an age of exactly 20 s is not stale, and a
// modification time in the future never is.
[[nodiscard]] bool lock_file_stale(std::chrono::system_clock::time_point modified,
                                   std::chrono::system_clock::time_point now,
                                   std::chrono::milliseconds stale_after = kLockStaleAfter);

// When a wait of `wait` that begins at `start` runs out. A wait too long for
// the clock never runs out; a negative one is a wait of zero.
[[nodiscard]] std::chrono::steady_clock::time_point lock_wait_deadline(
    std::chrono::steady_clock::time_point start, std::chrono::milliseconds wait);

class DeviceLock {
 public:
  // Tries at once, then every 40 ms until `wait` has passed; at least one
  // attempt is made, also with a wait of zero.
  [[nodiscard]] static std::expected<DeviceLock, LockError> acquire(const SigninDir& dir,
                                                                    std::chrono::milliseconds wait,
                                                                    LockTiming timing = {});

  DeviceLock(DeviceLock&&) noexcept;
  DeviceLock& operator=(DeviceLock&&) noexcept;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  ~DeviceLock();

  // Deletes the lock file if it is still the one this guard created (after a
  // takeover it belongs to the new holder), and only while this process holds
  // the folder's advisory lock. When another process keeps that lock for the
  // whole bounded retry, the file stays and is taken for stale later.
  void release() noexcept;

  [[nodiscard]] bool held() const { return held_ != nullptr; }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  struct Held;
  DeviceLock(std::filesystem::path path, std::unique_ptr<Held> held);

  std::filesystem::path path_;
  std::unique_ptr<Held> held_;
};

}  // namespace shared_signin
