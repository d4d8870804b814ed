// A call's arguments, read from the text the page sent: what every transport
// of the command channel checks before any access check or command runs.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "platform/json/json.h"

namespace framework {

// Far past any real payload, and shallow enough that copying, writing and
// delivering a value of this depth needs little stack: those recurse once a
// level, and a payload nested a few ten thousand levels overflows the stack.
inline constexpr std::size_t kMaxArgsDepth = 512;

// The most arrays and objects open at once in `text`, read without parsing
// (so any depth costs no stack). Brackets inside strings do not count. For
// text that is no JSON the number means nothing; the parser refuses it.
[[nodiscard]] std::size_t json_nesting_depth(std::string_view text) noexcept;

// The arguments of one call: a JSON object nested at most kMaxArgsDepth
// deep (the object itself is one level), or the text the page gets.
[[nodiscard]] std::expected<platform::Json, std::string> parse_call_args(std::string_view text);

}  // namespace framework
