// The layout of a signed Debian package as its origin signature expects it:
// an ar archive of exactly "debian-binary", "control.tar…", "data.tar…" and
// "_gpgorigin", in this order and nothing after.
#pragma once

#include <array>
#include <expected>
#include <string>

#include "src/main/update/byte_source.h"

namespace shell {

struct DebLayout {
  // The contents of the first three members as stored: the signed bytes are
  // these, concatenated, without ar headers or padding.
  std::array<ByteRange, 3> signed_members;
  // The detached signature (binary or armoured).
  ByteRange signature;
};

// Refuses any other member list, sizes past the end, a missing pad byte or a
// malformed header, with a short text saying which.
[[nodiscard]] std::expected<DebLayout, std::string> read_deb_layout(const ByteSource& source);

}  // namespace shell
