#include "platform/glob/glob.h"

#include <fnmatch.h>

namespace platform {
namespace {

bool is_special(char c) { return c == '*' || c == '?' || c == '[' || c == '\\'; }

// Index just past the bracket expression that opens at `open`, or npos when
// it never closes. A "]" right after "[" or "[!" / "[^" is a member, and
// "[:class:]" may hold a "]" of its own, as in fnmatch(3).
size_t bracket_end(std::string_view p, size_t open) {
  size_t i = open + 1;
  if (i < p.size() && (p[i] == '!' || p[i] == '^')) ++i;
  if (i < p.size() && p[i] == ']') ++i;
  while (i < p.size()) {
    if (p[i] == '[' && i + 1 < p.size() &&
        (p[i + 1] == ':' || p[i + 1] == '.' || p[i + 1] == '=')) {
      const char closing[] = {p[i + 1], ']'};
      size_t close = p.find(std::string_view(closing, 2), i + 2);
      if (close == std::string_view::npos) return std::string_view::npos;
      i = close + 2;
      continue;
    }
    if (p[i] == ']') return i + 1;
    ++i;
  }
  return std::string_view::npos;
}

}  // namespace

std::expected<Glob, GlobError> glob_compile(std::string_view pattern) {
  if (pattern.find('\0') != std::string_view::npos) {
    return std::unexpected(GlobError::EmbeddedNul);
  }
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      if (i + 1 == pattern.size()) return std::unexpected(GlobError::TrailingBackslash);
      ++i;
    } else if (pattern[i] == '[') {
      size_t end = bracket_end(pattern, i);
      if (end == std::string_view::npos) return std::unexpected(GlobError::UnclosedBracket);
      i = end - 1;
    }
  }

  Glob glob;
  glob.pattern = pattern;
  size_t first_special = 0;
  while (first_special < pattern.size() && !is_special(pattern[first_special])) ++first_special;
  std::string_view literal = pattern.substr(0, first_special);
  std::string_view rest = pattern.substr(first_special);
  if (rest.empty()) {
    glob.kind = Glob::Kind::Exact;
    glob.literal = literal;
  } else if (rest.find_first_not_of('*') == std::string_view::npos) {
    glob.kind = Glob::Kind::Prefix;
    glob.literal = literal;
  }
  return glob;
}

bool glob_match(const Glob& glob, std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return false;
  switch (glob.kind) {
    case Glob::Kind::Exact:
      return text == glob.literal;
    case Glob::Kind::Prefix:
      return text.starts_with(glob.literal);
    case Glob::Kind::General:
      break;
  }
  const std::string terminated(text);
  return fnmatch(glob.pattern.c_str(), terminated.c_str(), 0) == 0;
}

}  // namespace platform
