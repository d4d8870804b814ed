// The payload of "orvel://update-progress", sent after every appended chunk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kUpdateProgressEvent = "orvel://update-progress";

struct UpdateProgress {
  uint64_t received = 0;
  uint64_t total = 0;
  int32_t percent = -1;
};

// -1 when total is 0; else received / total * 100, rounded half away from
// zero, at most 100.
[[nodiscard]] int32_t update_percent(uint64_t received, uint64_t total);

// {"received":R,"total":T,"percent":P}: keys in this order, no spaces.
[[nodiscard]] std::string update_progress_json(const UpdateProgress& progress);

}  // namespace shell
