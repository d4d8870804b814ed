// IPv6 hosts: https://url.spec.whatwg.org/#concept-ipv6-parser
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace platform::url_detail {

using Ipv6Address = std::array<uint16_t, 8>;

// https://url.spec.whatwg.org/#concept-ipv6-parser
// `input` is the text between the brackets.
[[nodiscard]] std::expected<Ipv6Address, UrlError> parse_ipv6(std::string_view input);

// https://url.spec.whatwg.org/#concept-ipv6-serializer
// Without the brackets; the first longest run of two or more zero pieces
// becomes "::".
[[nodiscard]] std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace platform::url_detail
