// Reading bytes as UTF-8 the way the Encoding Standard's decoder does.
#pragma once

#include <string>
#include <string_view>

namespace platform::url_detail {

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// https://encoding.spec.whatwg.org/#utf-8-decode-without-bom, re-encoded as
// UTF-8: every malformed sequence becomes U+FFFD, and a leading byte order
// mark is kept.
[[nodiscard]] std::string utf8_replace_invalid(std::string_view bytes);

}  // namespace platform::url_detail
