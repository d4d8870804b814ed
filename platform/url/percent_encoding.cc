/*
 * Escapes bytes as "%XX" and turns such escapes back into bytes. A table built at compile time
 * holds, for each byte value, a mask of the sets it belongs to, so membership is one look-up.
 * Encoding appends to the caller's string, and decoding copies malformed escapes through
 * unchanged, so neither reports an error.
 */
#include "platform/url/percent_encoding.h"

#include <array>
#include <cstdint>

namespace platform::url_detail {
namespace {

constexpr std::string_view kHexUpper = "0123456789ABCDEF";

// One bit per set for each byte; every byte above 0x7E is in all sets.
constexpr uint8_t bit(EncodeSet set) { return static_cast<uint8_t>(1U << static_cast<int>(set)); }

// Seven bits, one for each EncodeSet value; a new set needs its bit added here, and uint8_t has
// room for one more.
constexpr uint8_t kAllSets = 0x7F;

constexpr std::array<uint8_t, 256> build_table() {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = kAllSets;
  for (int c = 0x7F; c <= 0xFF; ++c) table[c] = kAllSets;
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
  // Only Component holds "%", so the other sets leave escapes already in the text alone: "%20"
  // stays "%20" in a path.
  add("$%&+,", bit(EncodeSet::Component));
  return table;
}

constexpr std::array<uint8_t, 256> kTable = build_table();

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool in_encode_set(unsigned char byte, EncodeSet set) { return (kTable[byte] & bit(set)) != 0; }

void utf8_percent_encode_append(std::string& out, std::string_view utf8, EncodeSet set) {
  // Most text needs no encoding at all, so it is copied a run at a time.
  const char* const end = utf8.data() + utf8.size();
  const char* p = utf8.data();
  while (p < end) {
    const char* run = p;
    while (p < end && !in_encode_set(static_cast<unsigned char>(*p), set)) ++p;
    out.append(run, static_cast<size_t>(p - run));
    for (; p < end && in_encode_set(static_cast<unsigned char>(*p), set); ++p) {
      const auto byte = static_cast<unsigned char>(*p);
      const char encoded[3] = {'%', kHexUpper[byte >> 4], kHexUpper[byte & 0xF]};
      out.append(encoded, 3);
    }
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
    // Both digits must lie inside the input, so "%4" at the end is copied as it stands.
    const int high = (input[i] == '%' && i + 2 < input.size()) ? hex_value(input[i + 1]) : -1;
    const int low = high >= 0 ? hex_value(input[i + 2]) : -1;
    if (low < 0) {
      // Only this byte is copied and the scan resumes right after it, so "%%41" gives "%A".
      out.push_back(input[i]);
      continue;
    }
    out.push_back(static_cast<char>(high * 16 + low));
    // Decoded bytes are not looked at again: "%2541" gives "%41", not "A".
    i += 2;
  }
  return out;
}

}  // namespace platform::url_detail
