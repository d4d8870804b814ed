#include "src/main/script_string.h"

#include <unicode/uchar.h>

#include <cstdio>

#include "platform/text/utf8.h"

namespace shell {
namespace {

bool is_invisible(char32_t c) {
  if (c == U' ') return false;
  const auto uc = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(uc, UCHAR_GRAPHEME_EXTEND)) return true;
  switch (u_charType(uc)) {
    case U_CONTROL_CHAR:         // Cc
    case U_FORMAT_CHAR:          // Cf
    case U_SURROGATE:            // Cs
    case U_PRIVATE_USE_CHAR:     // Co
    case U_UNASSIGNED:           // Cn
    case U_LINE_SEPARATOR:       // Zl
    case U_PARAGRAPH_SEPARATOR:  // Zp
    case U_SPACE_SEPARATOR:      // Zs
      return true;
    default:
      return false;
  }
}

void append_code_point_escape(std::string& out, char32_t c) {
  char hex[16];
  int n = std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(c));
  out.append(hex, static_cast<size_t>(n));
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

std::string quote_script_string(std::string_view text, ScriptContext context) {
  const std::u32string chars = platform::decode_utf8_lossy(text);
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    switch (c) {
      case U'\\':
        out += "\\\\";
        continue;
      case U'"':
        out += "\\\"";
        continue;
      case U'\t':
        out += "\\t";
        continue;
      case U'\r':
        out += "\\r";
        continue;
      case U'\n':
        out += "\\n";
        continue;
      case U'\0':
        // "\0" followed by a digit would read as a legacy octal escape (or
        // be a syntax error in strict code); the long form cannot run on.
        if (i + 1 < chars.size() && is_ascii_digit(chars[i + 1])) {
          append_code_point_escape(out, c);
        } else {
          out += "\\0";
        }
        continue;
      default:
        break;
    }
    if (is_invisible(c) || (c == U'<' && context == ScriptContext::HtmlElement)) {
      append_code_point_escape(out, c);
    } else {
      platform::append_utf8(out, c);
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace shell
