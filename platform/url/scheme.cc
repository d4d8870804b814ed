/*
 * Tells whether a scheme is special and which port it implies, both through one linear search of a
 * small constant table. Names are compared byte for byte, so callers must pass the scheme in lower
 * case.
 */
#include "platform/url/scheme.h"

#include <array>

namespace platform::url_detail {
namespace {

struct SpecialScheme {
  std::string_view name;
  std::optional<uint16_t> port;
};

// Every parse looks its scheme up here: the likeliest come first.
constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"https", 443},
    {"http", 80},
    {"file", std::nullopt},
    {"wss", 443},
    {"ws", 80},
    {"ftp", 21},
}};

// Points into the constant table, so the result stays valid; null means not special.
const SpecialScheme* find_special(std::string_view scheme) {
  for (const auto& special : kSpecialSchemes) {
    if (special.name == scheme) return &special;
  }
  return nullptr;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) { return find_special(scheme) != nullptr; }

std::optional<uint16_t> default_port(std::string_view scheme) {
  const SpecialScheme* special = find_special(scheme);
  return special == nullptr ? std::nullopt : special->port;
}

}  // namespace platform::url_detail
