#include "src/signin/last_seen.h"

namespace signin {

std::atomic<int64_t>& last_signed_out_seen() {
  static std::atomic<int64_t> seen{0};
  return seen;
}

bool raise_last_signed_out_seen(int64_t stamp) {
  std::atomic<int64_t>& seen = last_signed_out_seen();
  int64_t held = seen.load();
  while (held < stamp) {
    if (seen.compare_exchange_weak(held, stamp)) return true;
  }
  return false;
}

}  // namespace signin
