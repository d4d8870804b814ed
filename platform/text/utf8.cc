/*
 * Decodes, encodes and measures UTF-8 with ICU's macros. The lossy decoders and the UTF-16 count
 * share one loop that hands each code point to a visitor, a negative value standing for a
 * malformed sequence. The validity check has its own loop, so that it can stop at the first such
 * value.
 */
#include "platform/text/utf8.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

template <typename Visit>
void for_each_code_point(std::string_view bytes, Visit visit) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);  // ill-formed input gives c < 0 and skips its maximal subpart
    visit(c);
  }
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::string utf8_replace_invalid(std::string_view bytes) {
  std::string out;
  // One bad byte can grow into the three bytes of U+FFFD, so this is an estimate and the string
  // may still reallocate.
  out.reserve(bytes.size() + 8);
  for_each_code_point(
      bytes, [&](UChar32 c) { append_utf8(out, c < 0 ? kReplacement : static_cast<char32_t>(c)); });
  return out;
}

std::u32string decode_utf8_lossy(std::string_view bytes) {
  std::u32string out;
  // A code point takes at least one byte, so this is enough for the whole result.
  out.reserve(bytes.size());
  for_each_code_point(
      bytes, [&](UChar32 c) { out.push_back(c < 0 ? kReplacement : static_cast<char32_t>(c)); });
  return out;
}

void append_utf8(std::string& out, char32_t code_point) {
  uint8_t buffer[U8_MAX_LENGTH];
  int32_t length = 0;
  UBool error = false;
  U8_APPEND(buffer, length, U8_MAX_LENGTH, static_cast<UChar32>(code_point), error);
  // Surrogates and values above U+10FFFF end up here. U+FFFD itself encodes without error, so the
  // recursion stops after one level.
  if (error) {
    append_utf8(out, kReplacement);
    return;
  }
  out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
}

std::optional<Utf8Char> first_utf8_char(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(std::min<size_t>(bytes.size(), U8_MAX_LENGTH));
  int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(s, i, length, c);
  if (c < 0) return std::nullopt;
  return Utf8Char{static_cast<char32_t>(c), static_cast<size_t>(i)};
}

std::optional<Utf8Char> last_utf8_char(std::string_view bytes) {
  // Only one suffix of well-formed text can be a whole character.
  for (size_t length = 1; length <= U8_MAX_LENGTH && length <= bytes.size(); ++length) {
    auto decoded = first_utf8_char(bytes.substr(bytes.size() - length));
    // The length must match, or "a" followed by a stray 0x80 would yield the "a", which is not at
    // the end.
    if (decoded && decoded->length == length) return decoded;
  }
  return std::nullopt;
}

std::optional<size_t> utf16_length(std::string_view bytes) {
  size_t units = 0;
  bool valid = true;
  for_each_code_point(bytes, [&](UChar32 c) {
    valid = valid && c >= 0;
    // A malformed sequence is measured as U+0000 just to give the macro a valid argument; the
    // total is then discarded.
    units += U16_LENGTH(c < 0 ? 0 : c);
  });
  if (!valid) return std::nullopt;
  return units;
}

}  // namespace platform
