/*
 * Pins the two numeric steps behind the speech rate: a JSON number is rounded to single precision,
 * and that float becomes a whole percentage offset from normal speed.
 */
#include "src/main/commands/speech_rate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace shell {
namespace {

TEST(SpeechRatePercent, MapsTheRateToAClampedPercentage) {
  struct Case {
    float rate;
    int want;
  };
  // The result is (rate - 1) * 100, rounded and held between -90 and 100, so 1.234 gives 23 and
  // 3.0 gives 100 instead of 200. NaN maps to the lower bound.
  const Case kCases[] = {
      {1.0F, 0},
      {0.5F, -50},
      {0.125F, -88},  // -87.5: halves round away from zero
      {0.0F, -90},
      {0.05F, -90},
      {0.1F, -90},
      {1.234F, 23},
      {1.005F, 0},  // 0.49999... in single precision
      {1.994F, 99},
      {2.0F, 100},
      {3.0F, 100},
      {100.0F, 100},
      {-5.0F, -90},
      {std::numeric_limits<float>::infinity(), 100},
      {-std::numeric_limits<float>::infinity(), -90},
      {std::numeric_limits<float>::quiet_NaN(), -90},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(speech_rate_percent(c.rate), c.want);
  }
}

TEST(JsonNumberToF32, RoundsEveryKindOfNumberToSinglePrecision) {
  struct Case {
    std::string_view json;
    std::optional<float> want;
  };
  // The largest 64-bit unsigned integer rounds up to 2^64, and numbers beyond the float range
  // become infinities instead of errors. Values that are not numbers give nullopt, even the string
  // "1".
  const Case kCases[] = {
      {"1", 1.0F},
      {"-3", -3.0F},
      {"0.1", 0.1F},
      {"18446744073709551615", 18446744073709551616.0F},
      {"3.4028234663852886e38", std::numeric_limits<float>::max()},
      {"1e39", std::numeric_limits<float>::infinity()},
      {"-1e300", -std::numeric_limits<float>::infinity()},
      {"\"1\"", std::nullopt},
      {"null", std::nullopt},
      {"true", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(json_number_to_f32(*platform::json_parse(c.json)), c.want);
  }
}

}  // namespace
}  // namespace shell
