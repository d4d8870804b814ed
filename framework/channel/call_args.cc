#include "framework/channel/call_args.h"

#include <cstring>
#include <utility>

namespace framework {

std::size_t json_nesting_depth(std::string_view text) noexcept {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char c = *p++;
    if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    } else if (c == '"') {
      // Installer chunks are long strings: jump from quote to quote. A
      // quote ends the string unless an odd run of backslashes stands
      // right before it.
      while (true) {
        const auto* quote = static_cast<const char*>(std::memchr(p, '"', end - p));
        if (quote == nullptr) return deepest;
        const char* run = quote;
        while (run > p && run[-1] == '\\') --run;
        p = quote + 1;
        if ((quote - run) % 2 == 0) break;
      }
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
