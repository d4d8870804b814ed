// The Base64 reading of an installer chunk: more forgiving than a library
// decoder (blanks skipped, padding optional, anything after the first "="
// ignored), so that every text the page's encoder may send is taken.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace shell {

// The bytes of the standard-alphabet Base64 text `data`. Tab, line feed,
// carriage return and space are skipped; the first "=" ends the text; leftover
// bits (fewer than eight) are dropped. Any other byte fails with
// "bad base64".
[[nodiscard]] std::expected<std::string, std::string> decode_base64_lenient(std::string_view data);

// The same rules in two passes, for a text too big to hold decoded as a
// whole: the number of bytes `data` decodes to (or "bad base64"), then the
// bytes of a checked text handed to `sink` in pieces of at most `piece`
// bytes, until `sink` returns false.
[[nodiscard]] std::expected<uint64_t, std::string> check_base64_lenient(std::string_view data);
bool decode_base64_lenient_pieces(std::string_view data, size_t piece,
                                  const std::function<bool(std::string_view)>& sink);

}  // namespace shell
