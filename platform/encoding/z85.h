// Z85, the printable encoding of ZeroMQ RFC 32 (https://rfc.zeromq.org/spec/32/).
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace platform {

enum class Z85Error : uint8_t { LengthNotMultipleOfFour };

// Every 4 bytes, read as a big-endian 32-bit number, become 5 characters of
// the Z85 alphabet, most significant first. The RFC defines no padding, so
// other lengths are refused rather than silently padded.
[[nodiscard]] std::expected<std::string, Z85Error> z85_encode(std::span<const uint8_t> bytes);

}  // namespace platform
