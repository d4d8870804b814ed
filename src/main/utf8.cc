/*
 * Walks UTF-8 text with ICU's macros. Validation and lossy decoding share one loop and differ only
 * in how they treat the negative value that marks ill-formed input.
 */
#include "src/main/utf8.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace shell {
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
  bool valid = true;
  for_each_code_point(bytes, [&](UChar32 c) { valid = valid && c >= 0; });
  return valid;
}

std::u32string decode_utf8_lossy(std::string_view bytes) {
  std::u32string out;
  // Every code point or malformed sequence uses up at least one byte, so the byte count is room
  // enough.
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
  if (error) {
    // A surrogate such as 0xD800 lands here; the recursion ends after one step because U+FFFD
    // itself encodes, as EF BF BD.
    append_utf8(out, kReplacement);
    return;
  }
  out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
}

}  // namespace shell
