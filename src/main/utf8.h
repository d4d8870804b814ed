// UTF-8 decoding for the few places that look at characters rather than
// bytes: the script-string quoting rule and the registry output's last word.
#pragma once

#include <string>
#include <string_view>

namespace shell {

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// Code points of `bytes`; every malformed sequence becomes one U+FFFD.
[[nodiscard]] std::u32string decode_utf8_lossy(std::string_view bytes);

// Appends the UTF-8 form of `code_point` (a Unicode scalar value).
void append_utf8(std::string& out, char32_t code_point);

}  // namespace shell
