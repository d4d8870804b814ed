/*
 * Checks the conversion of a system clock time to whole milliseconds since the Unix epoch, with
 * earlier times giving 0.
 */
#include "platform/os/clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using std::chrono::system_clock;

TEST(UnixMs, CutsOffTheFinerPartAndClampsBeforeTheEpoch) {
  struct Case {
    system_clock::duration since_epoch;
    int64_t expected;
  };
  // 1,999,999 ns is just short of 2 ms and gives 1. The -24 hours would be -86,400,000 ms without
  // the clamp.
  const Case kCases[] = {
      {std::chrono::nanoseconds(0), 0},
      {std::chrono::nanoseconds(1'999'999), 1},  // cut off, not rounded
      {std::chrono::milliseconds(1'767'225'600'123), 1'767'225'600'123},
      {std::chrono::nanoseconds(-1), 0},
      {std::chrono::hours(-24), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.since_epoch.count());
    EXPECT_EQ(unix_ms_from(system_clock::time_point(c.since_epoch)), c.expected);
  }
}

}  // namespace
}  // namespace platform
