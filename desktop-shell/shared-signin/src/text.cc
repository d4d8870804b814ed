#include "desktop-shell/shared-signin/src/text.h"

#include <cstdint>

namespace shared_signin {
namespace {

struct Decoded {
  char32_t code_point;
  size_t length;
};

// One code point at the start of `text`, or nullopt when the bytes there are
// not a well-formed UTF-8 sequence.
std::optional<Decoded> decode_one(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return Decoded{lead, 1};
  size_t length = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Decoded{cp, length};
}

// https://www.unicode.org/Public/UCD/latest/ucd/PropList.txt, White_Space
bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

// The length of the white-space character that ends `text`, or 0.
size_t trailing_white_space(std::string_view text) {
  for (size_t length = 1; length <= 4 && length <= text.size(); ++length) {
    auto decoded = decode_one(text.substr(text.size() - length));
    if (decoded && decoded->length == length) {
      return is_white_space(decoded->code_point) ? length : 0;
    }
  }
  return 0;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    auto decoded = decode_one(text);
    if (!decoded) return false;
    text.remove_prefix(decoded->length);
  }
  return true;
}

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    auto decoded = decode_one(text);
    if (!decoded || !is_white_space(decoded->code_point)) break;
    text.remove_prefix(decoded->length);
  }
  while (size_t length = trailing_white_space(text)) text.remove_suffix(length);
  return text;
}

std::optional<size_t> utf16_length(std::string_view text) {
  size_t units = 0;
  while (!text.empty()) {
    auto decoded = decode_one(text);
    if (!decoded) return std::nullopt;
    units += decoded->code_point >= 0x10000 ? 2 : 1;
    text.remove_prefix(decoded->length);
  }
  return units;
}

}  // namespace shared_signin
