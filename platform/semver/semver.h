// Semantic versions: https://semver.org/spec/v2.0.0.html
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace platform {

enum class SemVerError : uint8_t {
  InvalidCore,        // not three dot-separated numbers, a leading zero, or too large
  InvalidPreRelease,  // an empty identifier, a character outside [0-9A-Za-z-], a leading zero
  InvalidBuild,       // an empty identifier or a character outside [0-9A-Za-z-]
};

// Field equality: "1.0.0+a" and "1.0.0+b" are different records, although
// they have the same precedence.
struct SemVer {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::string pre_release;  // dot-separated identifiers without the "-"; empty when none
  std::string build;        // dot-separated identifiers without the "+"; empty when none

  bool operator==(const SemVer&) const = default;
};

[[nodiscard]] std::expected<SemVer, SemVerError> semver_parse(std::string_view text);

// The text that semver_parse reads back to the same record.
[[nodiscard]] std::string semver_format(const SemVer& version);

// Precedence (section 11): build metadata is ignored; a pre-release sorts
// before its release; numeric identifiers compare as numbers and before
// alphanumeric ones.
[[nodiscard]] std::strong_ordering semver_precedence(const SemVer& a, const SemVer& b);

}  // namespace platform
