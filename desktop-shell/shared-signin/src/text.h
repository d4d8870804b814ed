// Text helpers of the shared sign-in: every file and reply it reads is
// trimmed by these, so that all shells agree on what a value is.
#pragma once

#include <string_view>

namespace shared_signin {

// The text without Unicode White_Space (line breaks, tabs, U+00A0, U+3000, ...)
// at either end. Invalid UTF-8 is left in place: only whole white-space
// characters are removed.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

}  // namespace shared_signin
