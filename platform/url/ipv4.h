// IPv4 hosts: https://url.spec.whatwg.org/#concept-ipv4-parser
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace platform::url_detail {

// https://url.spec.whatwg.org/#ends-in-a-number-checker
// Decides whether a domain is to be read as an IPv4 address at all.
[[nodiscard]] bool ends_in_a_number(std::string_view input);

// https://url.spec.whatwg.org/#concept-ipv4-parser
// Accepts every numeric form: decimal, octal with a leading 0, hexadecimal
// with 0x, and fewer than four parts ("127.1", "0x7f000001").
[[nodiscard]] std::expected<uint32_t, UrlError> parse_ipv4(std::string_view input);

// https://url.spec.whatwg.org/#concept-ipv4-serializer
[[nodiscard]] std::string serialize_ipv4(uint32_t address);

}  // namespace platform::url_detail
