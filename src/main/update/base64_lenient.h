// The Base64 reading of an installer chunk: more forgiving than a library
// decoder (blanks skipped, padding optional, anything after the first "="
// ignored), so that every text the page's encoder may send is taken.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace shell {

// The bytes of the standard-alphabet Base64 text `data`. Tab, line feed,
// carriage return and space are skipped; the first "=" ends the text; leftover
// bits (fewer than eight) are dropped. Any other byte fails with
// "bad base64".
[[nodiscard]] std::expected<std::string, std::string> decode_base64_lenient(std::string_view data);

}  // namespace shell
