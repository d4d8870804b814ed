/*
 * Prepares text for the speech program: cuts it to a length, tells whether anything is left to say
 * and builds the arguments. The cut is a view into the caller's text, which must outlive it.
 */
#include "src/main/commands/speech_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace shell {
namespace {

// ICU's macros take the length as int32_t; no page text comes near that.
int32_t length_of(std::string_view text) { return static_cast<int32_t>(text.size()); }

}  // namespace

std::string_view cut_to_scalar_values(std::string_view text, size_t count) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = length_of(text);
  int32_t offset = 0;
  for (size_t taken = 0; taken < count && offset < length; ++taken) {
    UChar32 c = 0;
    // Moves offset past a whole sequence, so the cut does not split a character: a two-byte letter
    // with a count of 1 gives offset 2.
    U8_NEXT(bytes, offset, length, c);
  }
  return text.substr(0, static_cast<size_t>(offset));
}

bool is_white_space_only(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = length_of(text);
  int32_t offset = 0;
  while (offset < length) {
    UChar32 c = 0;
    U8_NEXT(bytes, offset, length, c);
    // A negative c marks ill-formed bytes, which count as not blank.
    if (c < 0 || !u_isUWhiteSpace(c)) return false;
  }
  return true;
}

std::string_view language_primary(std::string_view lang) {
  // Both "en-US" and "en_US" give "en"; without a separator npos makes substr keep everything.
  return lang.substr(0, lang.find_first_of("-_"));
}

std::vector<std::string> speak_arguments(int rate_percent, std::optional<std::string_view> lang,
                                         std::string_view text) {
  std::vector<std::string> args{"-r", std::to_string(rate_percent)};
  if (lang) {
    args.emplace_back("-l");
    args.emplace_back(language_primary(*lang));
  }
  // Ends the options, so that text beginning with a dash is not read as one.
  args.emplace_back("--");
  args.emplace_back(text);
  return args;
}

}  // namespace shell
