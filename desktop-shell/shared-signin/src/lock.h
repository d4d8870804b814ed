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

// While it works, a holder keeps its file younger than the staleness limit,
// but only for as long as the longest legitimate hold: the lock wait, two
// server calls with their limits, the vault's bounded unlock and a margin. A
// holder stuck beyond that is taken for dead 20 s later.
struct LockKeepAlive {
  std::chrono::milliseconds every{std::chrono::seconds(5)};
  std::chrono::milliseconds longest_hold{std::chrono::seconds(45)};
};

// Strictly more than the limit: an age of exactly 20 s is not stale, and a
// modification time in the future never is.
[[nodiscard]] bool lock_file_stale(std::chrono::system_clock::time_point modified,
                                   std::chrono::system_clock::time_point now);

class DeviceLock {
 public:
  // Tries at once, then every 40 ms until `wait` has passed; at least one
  // attempt is made, also with a wait of zero.
  [[nodiscard]] static std::expected<DeviceLock, LockError> acquire(const SigninDir& dir,
                                                                    std::chrono::milliseconds wait,
                                                                    LockKeepAlive keep_alive = {});

  DeviceLock(DeviceLock&&) noexcept;
  DeviceLock& operator=(DeviceLock&&) noexcept;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  ~DeviceLock();

  // Deletes the lock file if it is still the one this guard created: after a
  // takeover it belongs to the new holder.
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
