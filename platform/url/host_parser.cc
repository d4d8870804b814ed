#include "platform/url/host_parser.h"

#include "platform/text/utf8.h"
#include "platform/url/idna.h"
#include "platform/url/ipv4.h"
#include "platform/url/ipv6.h"
#include "platform/url/percent_encoding.h"

#include <utility>

namespace platform::url_detail {

bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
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
  if (ends_in_a_number(*ascii_domain)) {
    auto address = parse_ipv4(*ascii_domain);
    if (!address) return std::unexpected(address.error());
    return serialize_ipv4(*address);
  }
  return std::move(*ascii_domain);
}

}  // namespace platform::url_detail
