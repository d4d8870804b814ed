// The sign-out stamp this process has last taken as known or acted on
// (Unix ms), shared by the start-up step, the watch and the forget command.
#pragma once

#include <atomic>
#include <cstdint>

namespace signin {

// 0 when the process starts. Never stored anywhere.
[[nodiscard]] std::atomic<int64_t>& last_signed_out_seen();

// Stores `stamp` only while the held value is smaller, and says whether this
// call did the raising. The watcher thread and the focus hook check at the
// same time: only the one that raises acts on a stamp, and a check that read
// an older stamp can never put it back over a newer one.
bool raise_last_signed_out_seen(int64_t stamp);

// Held by a sign-out of this very window from before its job writes the new
// stamp until that stamp has been raised into last_signed_out_seen. In
// between, the stamp on disk is this shell's own and not yet known as such:
// a check that read it would sign the window out a second time, racing the
// window's own navigation. Any number may be held at once; never blocks.
class OwnSignOutGuard {
 public:
  OwnSignOutGuard();
  ~OwnSignOutGuard();
  OwnSignOutGuard(const OwnSignOutGuard&) = delete;
  OwnSignOutGuard& operator=(const OwnSignOutGuard&) = delete;
};

// Whether a guard is held anywhere in the process right now.
[[nodiscard]] bool own_sign_out_in_progress();

}  // namespace signin
