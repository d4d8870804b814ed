// UTF-8 for the places that look at characters rather than bytes. Strict:
// no overlong forms, no surrogates, nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// Code points of `bytes`; every malformed sequence (its maximal subpart)
// becomes one U+FFFD.
[[nodiscard]] std::u32string decode_utf8_lossy(std::string_view bytes);

// The bytes with every malformed sequence (its maximal subpart) replaced by
// U+FFFD, as the Encoding Standard's UTF-8 decoder reads them; a leading byte
// order mark is kept.
[[nodiscard]] std::string utf8_replace_invalid(std::string_view bytes);

// Appends the UTF-8 form of `code_point`; U+FFFD for a value that is no
// Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

struct Utf8Char {
  char32_t code_point;
  size_t length;  // in bytes
};

// The character that `bytes` begins with, or nullopt when the bytes there
// are not a well-formed sequence.
[[nodiscard]] std::optional<Utf8Char> first_utf8_char(std::string_view bytes);

// The well-formed character that `bytes` ends with, or nullopt.
[[nodiscard]] std::optional<Utf8Char> last_utf8_char(std::string_view bytes);

// The number of UTF-16 code units the text takes; nullopt when it is not
// valid UTF-8.
[[nodiscard]] std::optional<size_t> utf16_length(std::string_view bytes);

}  // namespace platform
