#include "platform/url/host_parser.h"

#include "platform/text/utf8.h"
#include "platform/url/idna.h"
#include "platform/url/ipv4.h"
#include "platform/url/ipv6.h"
#include "platform/url/percent_encoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace platform::url_detail {

namespace {

enum HostByte : uint8_t { kForbiddenHost = 1, kForbiddenDomain = 2, kNonAscii = 4 };

// Every host passes through these checks byte by byte, so they are one
// table look-up each.
constexpr std::array<uint8_t, 256> kHostBytes = [] {
  std::array<uint8_t, 256> table{};
  for (const char c : std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17)) {
    table[static_cast<unsigned char>(c)] = kForbiddenHost | kForbiddenDomain;
  }
  for (int c = 0; c <= 0x1F; ++c) table[c] |= kForbiddenDomain;
  table['%'] |= kForbiddenDomain;
  table[0x7F] |= kForbiddenDomain;
  for (int c = 0x80; c <= 0xFF; ++c) table[c] = kNonAscii;
  return table;
}();

// Steps 4 to 7 of the host parser for a domain that is ASCII and holds no
// "%" and no forbidden domain code point, as nearly every one does, in one
// pass: domain to ASCII only lower-cases such a domain (labels already in
// Punycode are taken as they are). nullopt for any other domain.
std::optional<std::string> plain_domain_to_ascii(std::string_view input) {
  if (input.empty()) return std::nullopt;
  std::string lowered(input.size(), '\0');
  uint8_t seen = 0;
  for (size_t i = 0; i < input.size(); ++i) {
    const auto byte = static_cast<unsigned char>(input[i]);
    seen |= kHostBytes[byte];
    lowered[i] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
  }
  if ((seen & (kForbiddenDomain | kNonAscii)) != 0) return std::nullopt;
  return lowered;
}

// Steps 4 to 7 of the host parser for every other domain.
std::expected<std::string, UrlError> decode_domain_to_ascii(std::string_view input) {
  // Percent-decoding can produce bytes that are not UTF-8; the standard
  // decodes them with replacement, and U+FFFD then fails domain to ASCII.
  std::string domain = percent_decode(input);
  if (!platform::is_valid_utf8(domain)) domain = platform::utf8_replace_invalid(domain);
  auto ascii_domain = domain_to_ascii(domain);
  if (!ascii_domain) return std::unexpected(ascii_domain.error());
  for (char c : *ascii_domain) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return std::unexpected(UrlError::InvalidHost);
    }
  }
  return ascii_domain;
}

}  // namespace

bool is_forbidden_host_code_point(unsigned char c) { return (kHostBytes[c] & kForbiddenHost) != 0; }

bool is_forbidden_domain_code_point(unsigned char c) {
  return (kHostBytes[c] & kForbiddenDomain) != 0;
}

std::expected<std::string, UrlError> parse_opaque_host(std::string_view input) {
  for (char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
      return std::unexpected(UrlError::InvalidHost);
    }
  }
  return utf8_percent_encode(input, EncodeSet::C0Control);
}

std::expected<std::string, UrlError> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::unexpected(UrlError::InvalidIpv6);
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected(address.error());
    return "[" + serialize_ipv6(*address) + "]";
  }
  if (is_opaque) return parse_opaque_host(input);

  std::optional<std::string> ascii_domain = plain_domain_to_ascii(input);
  if (!ascii_domain) {
    auto decoded = decode_domain_to_ascii(input);
    if (!decoded) return std::unexpected(decoded.error());
    ascii_domain = std::move(*decoded);
  }
  if (ends_in_a_number(*ascii_domain)) {
    auto address = parse_ipv4(*ascii_domain);
    if (!address) return std::unexpected(address.error());
    return serialize_ipv4(*address);
  }
  return std::move(*ascii_domain);
}

}  // namespace platform::url_detail
