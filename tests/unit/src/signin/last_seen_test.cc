#include "src/signin/last_seen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace signin {
namespace {

TEST(LastSignedOutSeen, RaisesOnlyToAGreaterStamp) {
  last_signed_out_seen().store(0);
  EXPECT_FALSE(raise_last_signed_out_seen(0));
  EXPECT_FALSE(raise_last_signed_out_seen(-5));  // a negative stamp is smaller than 0
  EXPECT_TRUE(raise_last_signed_out_seen(100));
  EXPECT_FALSE(raise_last_signed_out_seen(100));  // the same stamp once
  EXPECT_FALSE(raise_last_signed_out_seen(99));   // an older one never goes back over it
  EXPECT_EQ(last_signed_out_seen().load(), 100);
  EXPECT_TRUE(raise_last_signed_out_seen(std::numeric_limits<int64_t>::max()));
  EXPECT_FALSE(raise_last_signed_out_seen(std::numeric_limits<int64_t>::max()));
}

// Two checkers that read the marker at different moments: each stamp is
// acted on by exactly one of them, and the value only grows.
TEST(LastSignedOutSeen, RacingCheckersActOnEachStampOnce) {
  last_signed_out_seen().store(0);
  constexpr int kStamps = 20000;
  constexpr int kThreads = 4;
  std::vector<std::atomic<int>> acted(kStamps + 1);
  std::atomic<bool> went_back{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int stamp = 1; stamp <= kStamps; ++stamp) {
        // Every other thread lags one stamp behind, as a slower reader does.
        const int read = (t % 2 == 0) ? stamp : stamp - 1;
        const int64_t before = last_signed_out_seen().load();
        if (raise_last_signed_out_seen(read)) acted[read].fetch_add(1);
        if (last_signed_out_seen().load() < before) went_back = true;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(went_back);
  EXPECT_EQ(last_signed_out_seen().load(), kStamps);
  for (int stamp = 1; stamp <= kStamps; ++stamp) {
    ASSERT_LE(acted[stamp].load(), 1) << stamp;
  }
}

}  // namespace
}  // namespace signin
