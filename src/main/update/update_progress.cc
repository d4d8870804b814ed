#include "src/main/update/update_progress.h"

#include <cmath>

namespace shell {

int32_t update_percent(uint64_t received, uint64_t total) {
  if (total == 0) return -1;
  const double percent =
      std::round(static_cast<double>(received) / static_cast<double>(total) * 100.0);
  return percent >= 100.0 ? 100 : static_cast<int32_t>(percent);
}

std::string update_progress_json(const UpdateProgress& progress) {
  // Written by hand: the JSON library sorts object keys, and the order is
  // part of what pages receive.
  return "{\"received\":" + std::to_string(progress.received) +
         ",\"total\":" + std::to_string(progress.total) +
         ",\"percent\":" + std::to_string(progress.percent) + "}";
}

}  // namespace shell
