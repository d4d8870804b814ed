// The sign-out marker "signed-out-at": the Unix time in milliseconds of the
// newest sign-out of any of the user's shells. Running shells compare it with
// the last value they acted on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "desktop-shell/shared-signin/src/directory.h"

namespace shared_signin {

// The marker's text as a value: an optional sign and decimal digits within
// the signed 64-bit range, white space around it allowed; anything else is 0.
[[nodiscard]] int64_t parse_signed_out_at(std::string_view text);

// 0 when the file is missing, not a regular file (a FIFO or a link is never
// opened for reading), longer than any stamp, unreadable, not UTF-8 or
// malformed. Never blocks on what stands at the path.
[[nodiscard]] int64_t read_signed_out_at(const SigninDir& dir);

// The value that replaces `current`: newer than it even when the clock went
// back or two sign-outs share a millisecond. The largest value has no
// successor and stays.
[[nodiscard]] int64_t next_signed_out_at(int64_t now, int64_t current);

// Writes next_signed_out_at of the clock and the current marker through a
// temporary file in the same folder renamed over the marker, so that the
// marker is replaced whole, whatever stood at its path. Failures are ignored
// (the sign-out has happened all the same); the value written is returned
// when the write succeeded. Called under the device lock.
std::optional<int64_t> write_signed_out_at(const SigninDir& dir, int64_t now);

}  // namespace shared_signin
