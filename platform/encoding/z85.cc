#include "platform/encoding/z85.h"

#include <string_view>

namespace platform {
namespace {

constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kAlphabet.size() == 85);

}  // namespace

std::expected<std::string, Z85Error> z85_encode(std::span<const uint8_t> bytes) {
  if (bytes.size() % 4 != 0) return std::unexpected(Z85Error::LengthNotMultipleOfFour);
  std::string text;
  text.reserve(bytes.size() / 4 * 5);
  for (size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t value = (uint32_t{bytes[i]} << 24) | (uint32_t{bytes[i + 1]} << 16) |
                     (uint32_t{bytes[i + 2]} << 8) | uint32_t{bytes[i + 3]};
    char group[5];
    for (int k = 4; k >= 0; --k) {
      group[k] = kAlphabet[value % 85];
      value /= 85;
    }
    text.append(group, sizeof group);
  }
  return text;
}

}  // namespace platform
