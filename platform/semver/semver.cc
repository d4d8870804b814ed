/*
 * Parses, prints and orders semantic versions. Parsing takes the text apart from its end: build
 * metadata first, then the pre-release, then the three numbers, each step seeing only what the
 * earlier ones left. Ordering compares the numbers and walks the pre-release identifiers in pairs
 * only when both versions have some. It relies on the form that parsing enforces, without leading
 * zeros or empty identifiers, and does not check it again for records filled in by hand.
 */
#include "platform/semver/semver.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace platform {
namespace {

bool is_digits(std::string_view s) {
  return !s.empty() && std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// A numeric part: digits only, no leading zero unless it is "0", and within
// 64 bits (from_chars reports the overflow).
std::optional<uint64_t> parse_number(std::string_view s) {
  if (!is_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Calls `check` on every dot-separated identifier; false at the first that
// fails or is empty.
template <typename Check>
bool identifiers_valid(std::string_view list, Check check) {
  // A trailing dot leaves an empty list for the next round, which fails there, so "a." is rejected
  // like "a..b".
  while (true) {
    size_t dot = list.find('.');
    std::string_view id = list.substr(0, dot);
    if (id.empty() || !std::ranges::all_of(id, is_identifier_char) || !check(id)) return false;
    if (dot == std::string_view::npos) return true;
    list.remove_prefix(dot + 1);
  }
}

std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  const bool a_numeric = is_digits(a);
  const bool b_numeric = is_digits(b);
  if (a_numeric && b_numeric) {
    // No leading zeros, so the longer number is the larger one; this also
    // orders numbers that do not fit in 64 bits.
    if (a.size() != b.size()) return a.size() <=> b.size();
    // At equal length, byte order of digits is numeric order.
    return a.compare(b) <=> 0;
  }
  if (a_numeric != b_numeric)
    return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::expected<SemVer, SemVerError> semver_parse(std::string_view text) {
  std::string_view build;
  // The build goes first because it may hold hyphens: "1.0.0+a-b" has the build "a-b" and no
  // pre-release. A second "+" stays in the build and fails there as an invalid character.
  if (size_t plus = text.find('+'); plus != std::string_view::npos) {
    build = text.substr(plus + 1);
    text = text.substr(0, plus);
    if (!identifiers_valid(build, [](std::string_view) { return true; })) {
      return std::unexpected(SemVerError::InvalidBuild);
    }
  }
  std::string_view pre;
  // Later hyphens belong to the identifiers, so "1.0.0-a-b" has the pre-release "a-b".
  if (size_t dash = text.find('-'); dash != std::string_view::npos) {
    pre = text.substr(dash + 1);
    text = text.substr(0, dash);
    auto no_leading_zero = [](std::string_view id) {
      return !is_digits(id) || id.size() == 1 || id[0] != '0';
    };
    if (!identifiers_valid(pre, no_leading_zero)) {
      return std::unexpected(SemVerError::InvalidPreRelease);
    }
  }

  SemVer version;
  uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (size_t i = 0; i < 3; ++i) {
    size_t dot = text.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) {
      return std::unexpected(SemVerError::InvalidCore);
    }
    std::optional<uint64_t> number = parse_number(text.substr(0, dot));
    if (!number) return std::unexpected(SemVerError::InvalidCore);
    *parts[i] = *number;
    text = i < 2 ? text.substr(dot + 1) : std::string_view{};
  }
  version.pre_release = pre;
  version.build = build;
  return version;
}

std::string semver_format(const SemVer& version) {
  std::string text = std::to_string(version.major) + '.' + std::to_string(version.minor) + '.' +
                     std::to_string(version.patch);
  if (!version.pre_release.empty()) text += '-' + version.pre_release;
  if (!version.build.empty()) text += '+' + version.build;
  return text;
}

std::strong_ordering semver_precedence(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  if (a.pre_release.empty() || b.pre_release.empty()) {
    // A release outranks every pre-release of the same core.
    return a.pre_release.empty() <=> b.pre_release.empty();
  }
  std::string_view x = a.pre_release;
  std::string_view y = b.pre_release;
  while (true) {
    size_t xd = x.find('.');
    size_t yd = y.find('.');
    if (auto c = compare_identifier(x.substr(0, xd), y.substr(0, yd)); c != 0) return c;
    // All identifiers so far are equal. For "alpha" against "alpha.1" only y goes on, so the
    // result is less; when both end here, it is equal.
    if (xd == std::string_view::npos || yd == std::string_view::npos) {
      // The one with more identifiers is the greater.
      return (xd != std::string_view::npos) <=> (yd != std::string_view::npos);
    }
    x.remove_prefix(xd + 1);
    y.remove_prefix(yd + 1);
  }
}

}  // namespace platform
