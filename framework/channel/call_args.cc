#include "framework/channel/call_args.h"

#include <utility>

namespace framework {

std::size_t json_nesting_depth(std::string_view text) noexcept {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i++];
    if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    } else if (c == '"') {
      // Skip the string: installer chunks are long strings, so jump from
      // quote or backslash to the next.
      while (true) {
        i = text.find_first_of("\"\\", i);
        if (i == std::string_view::npos) return deepest;
        if (text[i] == '"') break;
        i += 2;  // a backslash and the character it escapes
      }
      ++i;
    }
  }
  return deepest;
}

std::expected<platform::Json, std::string> parse_call_args(std::string_view text) {
  // Before the parse: the parser itself copes with any depth, but what is
  // done with the value afterwards recurses.
  if (json_nesting_depth(text) > kMaxArgsDepth) {
    return std::unexpected("command channel: the arguments nest deeper than " +
                           std::to_string(kMaxArgsDepth) + " levels");
  }
  auto args = platform::json_parse(text);
  if (!args || !args->is_object()) {
    return std::unexpected(std::string("command channel: the arguments are not a JSON object"));
  }
  return std::move(*args);
}

}  // namespace framework
