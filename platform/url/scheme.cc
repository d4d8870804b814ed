#include "platform/url/scheme.h"

#include <array>

namespace platform::url_detail {
namespace {

struct SpecialScheme {
  std::string_view name;
  std::optional<uint16_t> port;
};

constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

const SpecialScheme* find_special(std::string_view scheme) {
  // Every parse asks, so the first letter rules out most names before the
  // whole name is compared.
  for (const auto& special : kSpecialSchemes) {
    if (!scheme.empty() && special.name[0] == scheme[0] && special.name == scheme) return &special;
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
