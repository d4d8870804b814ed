// Shell-style globs for window labels: fnmatch(3) without FNM_PATHNAME or
// FNM_PERIOD, so "*" and "?" also match "/" and a leading "."; matching is
// case-sensitive and covers the whole text.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace platform {

enum class GlobError : uint8_t {
  EmbeddedNul,        // fnmatch(3) would silently stop at it
  TrailingBackslash,  // escapes nothing
  UnclosedBracket,    // fnmatch(3) would take the "[" literally; say so instead
};

struct Glob {
  // How the pattern is matched. A pattern without special characters is an
  // exact comparison, a literal followed only by stars a prefix test; both
  // give what fnmatch(3) gives, without its per-call cost.
  enum class Kind : uint8_t { Exact, Prefix, General };

  std::string pattern;
  Kind kind = Kind::General;
  std::string literal;  // Exact: the whole text; Prefix: the part before the stars
};

// "*" (and "**", which is the same), "?", bracket classes ("[a-z]", "[!x]")
// and "\" escapes are special; every other character stands for itself.
[[nodiscard]] std::expected<Glob, GlobError> glob_compile(std::string_view pattern);

// A text holding a NUL byte matches nothing: labels are C strings on the
// other side of the framework, and fnmatch(3) cannot see past one.
[[nodiscard]] bool glob_match(const Glob& glob, std::string_view text);

}  // namespace platform
