// Percent-encoding: https://url.spec.whatwg.org/#percent-encoded-bytes
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::url_detail {

// The percent-encode sets. Each holds the C0 control set; from the query set
// on, each also holds the one before it (special-query and path both build
// on the query set).
enum class EncodeSet : uint8_t {
  C0Control,     // https://url.spec.whatwg.org/#c0-control-percent-encode-set
  Fragment,      // https://url.spec.whatwg.org/#fragment-percent-encode-set
  Query,         // https://url.spec.whatwg.org/#query-percent-encode-set
  SpecialQuery,  // https://url.spec.whatwg.org/#special-query-percent-encode-set
  Path,          // https://url.spec.whatwg.org/#path-percent-encode-set
  Userinfo,      // https://url.spec.whatwg.org/#userinfo-percent-encode-set
  Component,     // https://url.spec.whatwg.org/#component-percent-encode-set
};

[[nodiscard]] bool in_encode_set(unsigned char byte, EncodeSet set);

// https://url.spec.whatwg.org/#string-utf-8-percent-encode
// `utf8` is already UTF-8, so encoding it byte by byte is the same as
// encoding each code point's UTF-8 bytes.
void utf8_percent_encode_append(std::string& out, std::string_view utf8, EncodeSet set);
[[nodiscard]] std::string utf8_percent_encode(std::string_view utf8, EncodeSet set);

// https://url.spec.whatwg.org/#percent-decode
[[nodiscard]] std::string percent_decode(std::string_view input);

}  // namespace platform::url_detail
