// What the speech program is given: the text cut to length, the language's
// primary part, and the argument list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The longest text the speech program gets, in Unicode scalar values.
inline constexpr size_t kMaxSpokenScalarValues = 400;

// The first `count` scalar values of UTF-8 `text` (all of it when shorter).
// A malformed byte counts as one and is never split from the text after it.
[[nodiscard]] std::string_view cut_to_scalar_values(std::string_view text, size_t count);

// True when `text` holds nothing but Unicode White_Space.
[[nodiscard]] bool is_white_space_only(std::string_view text);

// The text of a language tag before its first "-" or "_": "fa-IR" -> "fa",
// "pt_BR" -> "pt", "" -> "".
[[nodiscard]] std::string_view language_primary(std::string_view lang);

// "-r" RATE ["-l" PRIMARY] "--" TEXT: the text after "--", so that one
// beginning with a hyphen is never taken for an option.
[[nodiscard]] std::vector<std::string> speak_arguments(int rate_percent,
                                                       std::optional<std::string_view> lang,
                                                       std::string_view text);

}  // namespace shell
