// Writing a text as a JavaScript string literal whose value is the text
// itself, for values the shell puts into scripts of its own.
#pragma once

#include <string>
#include <string_view>

namespace shell {

enum class ScriptContext : unsigned char {
  Script,       // a script given to the engine on its own
  HtmlElement,  // inside a <script> element: "<" is escaped too, so the
                // value can end neither the string nor the element
};

// A double quote, then each character: backslash, double quote, tab, CR, LF
// and NUL as backslash escapes; grapheme extenders and characters that do
// not print (Cc, Cf, Cs, Co, Cn, Zl, Zp and Zs other than the space) as
// "\u{hex}"; everything else, the single quote and non-ASCII letters
// included, unchanged; then a closing double quote. Malformed UTF-8 is
// written as U+FFFD.
[[nodiscard]] std::string quote_script_string(std::string_view text,
                                              ScriptContext context = ScriptContext::Script);

}  // namespace shell
