/*
 * Trims white space from both ends by decoding one whole character at a time and narrowing the
 * view, so the result still points into the caller's buffer and copies nothing.
 */
#include "desktop-shell/shared-signin/src/text.h"

#include "platform/text/utf8.h"

namespace shared_signin {
namespace {

// https://www.unicode.org/Public/UCD/latest/ucd/PropList.txt, White_Space
bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  // U+3000, for example, takes three bytes in UTF-8, and its length removes all three at once.
  // Text of nothing but white space is used up here, which leaves the second loop nothing to do.
  while (auto first = platform::first_utf8_char(text)) {
    if (!is_white_space(first->code_point)) break;
    text.remove_prefix(first->length);
  }
  while (auto last = platform::last_utf8_char(text)) {
    if (!is_white_space(last->code_point)) break;
    text.remove_suffix(last->length);
  }
  return text;
}

}  // namespace shared_signin
