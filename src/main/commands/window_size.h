// The sizes the window commands accept, in logical units of the page's area.
#pragma once

#include <optional>

namespace shell {

struct SizeLimit {
  int fallback;  // when no value is given
  int lower;
  int upper;
};

struct SizeLimits {
  SizeLimit width;
  SizeLimit height;
};

// "size" of orvel_window_ctl.
inline constexpr SizeLimits kResizeLimits{.width = {1280, 320, 7680}, .height = {800, 240, 4320}};
// orvel_open_window.
inline constexpr SizeLimits kNewWindowLimits{.width = {1280, 480, 7680},
                                             .height = {800, 360, 4320}};

// min(upper, max(lower, given or fallback)); a value that is not a number
// reads as the lower bound.
[[nodiscard]] int clamp_size(std::optional<double> given, const SizeLimit& limit);

}  // namespace shell
