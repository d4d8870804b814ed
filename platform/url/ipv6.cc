/*
 * Converts between the text of an IPv6 address and its eight 16-bit pieces. Parsing is one pass
 * from left to right that fills the array from the front, remembers where a "::" stood, and at the
 * end moves the pieces after it to the back. Serializing first finds the zero run to shorten, then
 * prints lower-case hexadecimal around it.
 */
#include "platform/url/ipv6.h"

#include <optional>
#include <utility>

namespace platform::url_detail {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::expected<Ipv6Address, UrlError> parse_ipv6(std::string_view input) {
  const auto fail = std::unexpected(UrlError::InvalidIpv6);
  Ipv6Address address{};
  size_t piece = 0;
  std::optional<size_t> compress;
  size_t p = 0;
  const size_t n = input.size();
  const auto at = [&](size_t i) { return i < n ? input[i] : '\0'; };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return fail;
    p += 2;
    // The "::" itself takes up one piece, so it stands for at least one zero piece and leaves room
    // for at most seven others.
    ++piece;
    compress = piece;
  }
  while (p < n) {
    // Input left after eight pieces is an error; this also keeps the hexadecimal write below in
    // bounds.
    if (piece == 8) return fail;
    if (input[p] == ':') {
      if (compress) return fail;
      ++p;
      ++piece;
      compress = piece;
      continue;
    }
    unsigned value = 0;
    size_t length = 0;
    while (length < 4 && p < n && hex_value(input[p]) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_value(input[p]));
      ++p;
      ++length;
    }
    if (p < n && input[p] == '.') {
      // An IPv4 address in the last 32 bits: "::ffff:1.2.3.4".
      if (length == 0) return fail;
      p -= length;
      if (piece > 6) return fail;
      int numbers_seen = 0;
      while (p < n) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (input[p] != '.' || numbers_seen >= 4) return fail;
          ++p;
        }
        if (!is_digit(at(p))) return fail;
        while (p < n && is_digit(input[p])) {
          const auto number = static_cast<unsigned>(input[p] - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return fail;  // no leading zeros
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return fail;
          ++p;
        }
        address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return fail;
      break;
    }
    if (p < n && input[p] == ':') {
      ++p;
      // A single colon may not end the address; in "1::" the second one is still unread here, so
      // it passes.
      if (p == n) return fail;
    } else if (p < n) {
      return fail;
    }
    address[piece] = static_cast<uint16_t>(value);
    ++piece;
  }
  if (compress) {
    // For "::1", compress is 1 and piece is 2, so one swap exchanges address[7] and address[1].
    // Working from the last piece down keeps the pieces in order while the zeros gather in the
    // gap.
    size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return fail;
  }
  return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  // The first longest run of zero pieces, if it is at least two long.
  size_t best_start = 8;
  size_t best_length = 1;
  for (size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < 8 && address[end] == 0) ++end;
    // Strictly greater, so the first of equal runs wins; starting from 1 leaves a single zero
    // piece alone.
    if (end - i > best_length) {
      best_start = i;
      best_length = end - i;
    }
    i = end;
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string out;
  out.reserve(39);
  for (size_t i = 0; i < 8; ++i) {
    if (i == best_start) {
      // A piece before the run has already written its own colon.
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    const uint16_t piece = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 0xF;
      // Leading zeros are dropped but the last digit stays: 0x00a0 gives "a0" and 0 gives "0".
      if (digit == 0 && !started && shift > 0) continue;
      started = true;
      out.push_back(kHex[digit]);
    }
    if (i != 7) out.push_back(':');
  }
  return out;
}

}  // namespace platform::url_detail
