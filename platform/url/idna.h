// Domain to ASCII: https://url.spec.whatwg.org/#concept-domain-to-ascii
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace platform::url_detail {

// https://url.spec.whatwg.org/#concept-domain-to-ascii with beStrict false.
// `domain` is UTF-8 (malformed sequences count as U+FFFD). The result is
// lower case ASCII; it may still hold forbidden domain code points, which
// the host parser checks.
[[nodiscard]] std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain);

}  // namespace platform::url_detail
