// Hosts: https://url.spec.whatwg.org/#host-parsing
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace platform::url_detail {

// https://url.spec.whatwg.org/#forbidden-host-code-point
[[nodiscard]] bool is_forbidden_host_code_point(unsigned char c);
// https://url.spec.whatwg.org/#forbidden-domain-code-point
[[nodiscard]] bool is_forbidden_domain_code_point(unsigned char c);

// https://url.spec.whatwg.org/#concept-host-parser
// Returns the serialised host (https://url.spec.whatwg.org/#concept-host-serializer):
// a lower-case ASCII domain, a dotted IPv4 address, "[" IPv6 "]", or for
// `is_opaque` an opaque host.
[[nodiscard]] std::expected<std::string, UrlError> parse_host(std::string_view input,
                                                              bool is_opaque);

// https://url.spec.whatwg.org/#concept-opaque-host-parser
[[nodiscard]] std::expected<std::string, UrlError> parse_opaque_host(std::string_view input);

}  // namespace platform::url_detail
