// The page's speech rate, a factor around 1, as the speech program's
// percentage argument.
#pragma once

#include <optional>

#include "platform/json/json.h"

namespace shell {

// In single precision, as the rate arrives: clamped to 0.1 (also for NaN) to
// 2, then (rate - 1) x 100 rounded half away from zero, so -90 to 100.
[[nodiscard]] int speech_rate_percent(float rate);

// A JSON number as single precision, rounded to the nearest; one beyond the
// single-precision range becomes infinite. Integers convert directly, so
// that a large one is not rounded twice. nullopt for anything not a number.
[[nodiscard]] std::optional<float> json_number_to_f32(const platform::Json& value);

}  // namespace shell
