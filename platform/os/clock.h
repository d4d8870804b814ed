// The wall clock as the shared sign-in stamps it.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// Whole milliseconds since 1970-01-01T00:00:00Z, the finer part cut off. A
// clock that reads before the epoch gives 0: stamps are compared as "newer
// than", and a negative reading would look older than every real one.
[[nodiscard]] int64_t unix_ms_from(std::chrono::system_clock::time_point t);
[[nodiscard]] int64_t now_unix_ms();

}  // namespace platform
