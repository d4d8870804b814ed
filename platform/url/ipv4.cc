#include "platform/url/ipv4.h"

#include <array>
#include <optional>

namespace platform::url_detail {
namespace {

// Any part above this is out of range whatever its position, so larger
// values need not be told apart (and cannot overflow).
constexpr uint64_t kTooLarge = uint64_t{1} << 33;

int digit_value(char c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < radix ? value : -1;
}

// https://url.spec.whatwg.org/#ipv4-number-parser
std::optional<uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  int radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  if (input.empty()) return 0;
  uint64_t value = 0;
  for (char c : input) {
    const int digit = digit_value(c, radix);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    if (value > kTooLarge) value = kTooLarge;
  }
  return value;
}

// Strict split on ".". An address has at most four parts, and one trailing
// empty part is dropped ("1.2.3.4." has four), so a fifth is kept and a
// sixth means it is no address: nullopt.
struct Parts {
  std::array<std::string_view, 5> parts;
  size_t count = 0;
};
std::optional<Parts> split_parts(std::string_view input) {
  Parts split;
  size_t start = 0;
  for (;;) {
    if (split.count == split.parts.size()) return std::nullopt;
    const size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      split.parts[split.count++] = input.substr(start);
      return split;
    }
    split.parts[split.count++] = input.substr(start, dot - start);
    start = dot + 1;
  }
}

}  // namespace

bool ends_in_a_number(std::string_view input) {
  // Every host passes here, so the last part is found without splitting.
  if (input.ends_with('.')) {
    if (input.size() == 1) return false;
    input.remove_suffix(1);
  }
  const size_t dot = input.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  // Every number the IPv4 number parser takes starts with a digit, and
  // almost no domain's last label does.
  if (last.empty() || last[0] < '0' || last[0] > '9') return false;
  if (last.find_first_not_of("0123456789") == std::string_view::npos) {
    return true;
  }
  return parse_ipv4_number(last).has_value();
}

std::expected<uint32_t, UrlError> parse_ipv4(std::string_view input) {
  const std::optional<Parts> split = split_parts(input);
  if (!split) return std::unexpected(UrlError::InvalidIpv4);
  size_t count = split->count;
  if (split->parts[count - 1].empty() && count > 1) --count;
  if (count > 4) return std::unexpected(UrlError::InvalidIpv4);
  std::array<uint64_t, 4> numbers{};
  for (size_t i = 0; i < count; ++i) {
    const std::optional<uint64_t> number = parse_ipv4_number(split->parts[i]);
    if (!number) return std::unexpected(UrlError::InvalidIpv4);
    numbers[i] = *number;
  }
  for (size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::unexpected(UrlError::InvalidIpv4);
  }
  const uint64_t last = numbers[count - 1];
  if (last >= (uint64_t{1} << (8 * (5 - count)))) return std::unexpected(UrlError::InvalidIpv4);
  uint64_t address = last;
  for (size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<uint32_t>(address);
}

std::string serialize_ipv4(uint32_t address) {
  std::string out;
  out.reserve(15);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift > 0) out.push_back('.');
  }
  return out;
}

}  // namespace platform::url_detail
