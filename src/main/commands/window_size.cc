#include "src/main/commands/window_size.h"

#include <cmath>

namespace shell {

int clamp_size(std::optional<double> given, const SizeLimit& limit) {
  const double value = given.value_or(limit.fallback);
  if (std::isnan(value) || value <= limit.lower) return limit.lower;
  if (value >= limit.upper) return limit.upper;
  // Whole logical units: a fraction is dropped.
  return static_cast<int>(value);
}

}  // namespace shell
