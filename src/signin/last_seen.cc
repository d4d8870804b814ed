/*
 * Keeps two process-wide atomics: the newest sign-out stamp seen and a count of held guards.
 */
#include "src/signin/last_seen.h"

namespace signin {
namespace {

std::atomic<int>& own_sign_outs() {
  static std::atomic<int> held{0};
  return held;
}

}  // namespace

std::atomic<int64_t>& last_signed_out_seen() {
  static std::atomic<int64_t> seen{0};
  return seen;
}

bool raise_last_signed_out_seen(int64_t stamp) {
  std::atomic<int64_t>& seen = last_signed_out_seen();
  int64_t held = seen.load();
  while (held < stamp) {
    // A failed exchange reloads held: with held 5 and stamp 7, another thread storing 9 ends the
    // loop with false.
    if (seen.compare_exchange_weak(held, stamp)) return true;
  }
  return false;
}

OwnSignOutGuard::OwnSignOutGuard() { own_sign_outs().fetch_add(1); }

OwnSignOutGuard::~OwnSignOutGuard() { own_sign_outs().fetch_sub(1); }

bool own_sign_out_in_progress() { return own_sign_outs().load() != 0; }

}  // namespace signin
