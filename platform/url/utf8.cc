#include "platform/url/utf8.h"

#include <cstddef>

namespace platform::url_detail {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed sequence that starts at `pos`, or 0 when it
// is malformed. `consumed` is how many bytes the decoder takes for it either
// way: a byte that breaks a sequence is not part of it and is read again.
size_t sequence_at(std::string_view bytes, size_t pos, size_t& consumed) {
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  consumed = 1;
  if (lead < 0x80) return 1;
  size_t needed = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (size_t i = 1; i <= needed; ++i) {
    if (pos + i >= bytes.size()) return 0;
    const auto next = static_cast<unsigned char>(bytes[pos + i]);
    if (next < lower || next > upper) return 0;
    lower = 0x80;
    upper = 0xBF;
    consumed = i + 1;
  }
  return needed + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    size_t consumed = 0;
    if (sequence_at(bytes, pos, consumed) == 0) return false;
    pos += consumed;
  }
  return true;
}

std::string utf8_replace_invalid(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  for (size_t pos = 0; pos < bytes.size();) {
    size_t consumed = 0;
    if (sequence_at(bytes, pos, consumed) == 0) {
      out.append(kReplacement);
    } else {
      out.append(bytes.substr(pos, consumed));
    }
    pos += consumed;
  }
  return out;
}

}  // namespace platform::url_detail
