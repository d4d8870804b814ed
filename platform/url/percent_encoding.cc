#include "platform/url/percent_encoding.h"

#include <array>
#include <cstdint>

namespace platform::url_detail {
namespace {

constexpr std::string_view kHexUpper = "0123456789ABCDEF";

// One bit per set for each ASCII byte; every byte above 0x7E is in all sets.
constexpr uint8_t bit(EncodeSet set) { return static_cast<uint8_t>(1U << static_cast<int>(set)); }

constexpr uint8_t kAllSets = 0x7F;

constexpr std::array<uint8_t, 128> build_table() {
  std::array<uint8_t, 128> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = kAllSets;
  table[0x7F] = kAllSets;
  const auto add = [&table](std::string_view chars, uint8_t sets) {
    for (char c : chars) table[static_cast<unsigned char>(c)] |= sets;
  };
  const uint8_t from_query = bit(EncodeSet::Query) | bit(EncodeSet::SpecialQuery) |
                             bit(EncodeSet::Path) | bit(EncodeSet::Userinfo) |
                             bit(EncodeSet::Component);
  const uint8_t from_path =
      bit(EncodeSet::Path) | bit(EncodeSet::Userinfo) | bit(EncodeSet::Component);
  const uint8_t from_userinfo = bit(EncodeSet::Userinfo) | bit(EncodeSet::Component);
  add(" \"<>", bit(EncodeSet::Fragment) | from_query);
  add("`", bit(EncodeSet::Fragment) | from_path);
  add("#", from_query);
  add("'", bit(EncodeSet::SpecialQuery));
  add("?^{}", from_path);
  add("/:;=@[\\]|", from_userinfo);
  add("$%&+,", bit(EncodeSet::Component));
  return table;
}

constexpr std::array<uint8_t, 128> kTable = build_table();

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool in_encode_set(unsigned char byte, EncodeSet set) {
  if (byte >= 0x80) return true;
  return (kTable[byte] & bit(set)) != 0;
}

void utf8_percent_encode_append(std::string& out, std::string_view utf8, EncodeSet set) {
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (!in_encode_set(byte, set)) {
      out.push_back(c);
      continue;
    }
    out.push_back('%');
    out.push_back(kHexUpper[byte >> 4]);
    out.push_back(kHexUpper[byte & 0xF]);
  }
}

std::string utf8_percent_encode(std::string_view utf8, EncodeSet set) {
  std::string out;
  out.reserve(utf8.size());
  utf8_percent_encode_append(out, utf8, set);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    const int high = (input[i] == '%' && i + 2 < input.size()) ? hex_value(input[i + 1]) : -1;
    const int low = high >= 0 ? hex_value(input[i + 2]) : -1;
    if (low < 0) {
      out.push_back(input[i]);
      continue;
    }
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

}  // namespace platform::url_detail
