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

}  // namespace signin
