#include "platform/os/clock.h"

namespace platform {

int64_t unix_ms_from(std::chrono::system_clock::time_point t) {
  auto since_epoch = t.time_since_epoch();
  if (since_epoch.count() < 0) return 0;
  return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

int64_t now_unix_ms() { return unix_ms_from(std::chrono::system_clock::now()); }

}  // namespace platform
