#include "src/main/update/base64_lenient.h"

#include <array>
#include <cstdint>

namespace shell {
namespace {

constexpr int8_t kSkip = -1;
constexpr int8_t kEnd = -2;
constexpr int8_t kBad = -3;

constexpr std::array<int8_t, 256> make_table() {
  std::array<int8_t, 256> table{};
  table.fill(kBad);
  for (int i = 0; i < 26; ++i) {
    table['A' + i] = static_cast<int8_t>(i);
    table['a' + i] = static_cast<int8_t>(26 + i);
  }
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<int8_t>(52 + i);
  table['+'] = 62;
  table['/'] = 63;
  table['\t'] = table['\n'] = table['\r'] = table[' '] = kSkip;
  table['='] = kEnd;
  return table;
}

constexpr std::array<int8_t, 256> kTable = make_table();

}  // namespace

std::expected<std::string, std::string> decode_base64_lenient(std::string_view data) {
  std::string out;
  out.reserve(data.size() / 4 * 3 + 3);
  uint32_t bits = 0;
  int waiting = 0;
  for (char c : data) {
    const int8_t value = kTable[static_cast<unsigned char>(c)];
    if (value == kSkip) continue;
    if (value == kEnd) break;
    if (value == kBad) return std::unexpected("bad base64");
    bits = (bits << 6) | static_cast<uint32_t>(value);
    waiting += 6;
    if (waiting >= 8) {
      waiting -= 8;
      out.push_back(static_cast<char>((bits >> waiting) & 0xFF));
    }
  }
  return out;
}

}  // namespace shell
