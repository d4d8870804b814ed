// Text helpers of the shared sign-in: every file and reply it reads is
// checked and trimmed by these, so that all shells agree on what a value is.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace shared_signin {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// The text without Unicode White_Space (line breaks, tabs, U+00A0, U+3000, ...)
// at either end. Invalid UTF-8 is left in place: only whole white-space
// characters are removed.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

// The number of UTF-16 code units the text takes; nullopt when it is not
// valid UTF-8. The vault's size limit is counted in these.
[[nodiscard]] std::optional<size_t> utf16_length(std::string_view text);

}  // namespace shared_signin
