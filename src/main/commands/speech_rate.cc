#include "src/main/commands/speech_rate.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace shell {

int speech_rate_percent(float rate) {
  float r = rate;
  if (!(r >= 0.1F)) r = 0.1F;
  if (r > 2.0F) r = 2.0F;
  float p = std::round((r - 1.0F) * 100.0F);
  if (p < -100.0F) p = -100.0F;
  if (p > 100.0F) p = 100.0F;
  return static_cast<int>(p);
}

std::optional<float> json_number_to_f32(const platform::Json& value) {
  if (value.is_number_unsigned()) return static_cast<float>(value.get<uint64_t>());
  if (value.is_number_integer()) return static_cast<float>(value.get<int64_t>());
  if (!value.is_number_float()) return std::nullopt;
  double d = value.get<double>();
  // Converting a double outside float's range is undefined; round-to-nearest
  // sends everything from half an ulp above the largest float to infinity.
  constexpr double kOverflow = 0x1.ffffffp127;
  if (d >= kOverflow) return std::numeric_limits<float>::infinity();
  if (d <= -kOverflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

}  // namespace shell
