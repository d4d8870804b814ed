#include "src/main/update/base64_lenient.h"

#include <algorithm>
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

// Each character's six bits already in place for its position in a group
// of four, or kNotAlphabet: a group is then four lookups and three ORs.
constexpr uint32_t kNotAlphabet = 1U << 24;

template <int Shift>
constexpr std::array<uint32_t, 256> make_shifted_table() {
  std::array<uint32_t, 256> table{};
  for (size_t i = 0; i < table.size(); ++i) {
    table[i] = kTable[i] < 0 ? kNotAlphabet : static_cast<uint32_t>(kTable[i]) << Shift;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kFirst = make_shifted_table<18>();
constexpr std::array<uint32_t, 256> kSecond = make_shifted_table<12>();
constexpr std::array<uint32_t, 256> kThird = make_shifted_table<6>();
constexpr std::array<uint32_t, 256> kFourth = make_shifted_table<0>();

}  // namespace

std::expected<uint64_t, std::string> check_base64_lenient(std::string_view data) {
  uint64_t sextets = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const auto* const end = p + data.size();
  while (p < end) {
    // A chunk is megabytes of alphabet characters: eight at a time while
    // none of them is anything else.
    if (end - p >= 8) {
      int8_t any = 0;
      for (int i = 0; i < 8; ++i) any = static_cast<int8_t>(any | kTable[p[i]]);
      if (any >= 0) {
        sextets += 8;
        p += 8;
        continue;
      }
    }
    const int8_t value = kTable[*p++];
    if (value == kSkip) continue;
    if (value == kEnd) break;
    if (value == kBad) return std::unexpected("bad base64");
    ++sextets;
  }
  return sextets * 6 / 8;
}

bool decode_base64_lenient_pieces(std::string_view data, size_t piece,
                                  const std::function<bool(std::string_view)>& sink) {
  std::string out(std::max<size_t>(piece, 1), '\0');
  size_t used = 0;
  uint32_t bits = 0;
  int waiting = 0;
  // Hands on a full piece; false once the sink wants no more.
  const auto pass_on_full = [&] {
    if (used < out.size()) return true;
    used = 0;
    return sink(out);
  };
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const auto* const end = p + data.size();
  while (p < end) {
    // While no bits wait, four alphabet characters are three whole bytes.
    while (waiting == 0 && end - p >= 4 && out.size() - used >= 3) {
      const uint32_t group = kFirst[p[0]] | kSecond[p[1]] | kThird[p[2]] | kFourth[p[3]];
      if ((group & kNotAlphabet) != 0) break;
      char* const to = out.data() + used;
      to[0] = static_cast<char>(group >> 16);
      to[1] = static_cast<char>((group >> 8) & 0xFF);
      to[2] = static_cast<char>(group & 0xFF);
      used += 3;
      p += 4;
    }
    if (!pass_on_full()) return false;
    if (p == end) break;
    const int8_t value = kTable[*p++];
    if (value == kSkip) continue;
    if (value < 0) break;  // the end, or a byte the check would have refused
    bits = (bits << 6) | static_cast<uint32_t>(value);
    waiting += 6;
    if (waiting >= 8) {
      waiting -= 8;
      out[used++] = static_cast<char>((bits >> waiting) & 0xFF);
      if (!pass_on_full()) return false;
    }
  }
  return used == 0 || sink(std::string_view(out).substr(0, used));
}

std::expected<std::string, std::string> decode_base64_lenient(std::string_view data) {
  auto size = check_base64_lenient(data);
  if (!size) return std::unexpected(std::move(size.error()));
  std::string out;
  out.reserve(static_cast<size_t>(*size));
  (void)decode_base64_lenient_pieces(data, 64 * 1024, [&out](std::string_view piece) {
    out.append(piece);
    return true;
  });
  return out;
}

}  // namespace shell
