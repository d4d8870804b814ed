// Where an AppImage keeps its signature: the ELF sections ".sha256_sig"
// (the detached signature) and ".sig_key" (never read as a key). The signed
// text is the SHA-256 of the whole file with both sections taken as zero, so
// neither may cover anything else that counts: headers, tables, other
// sections or the bytes of a loaded segment.
#pragma once

#include <expected>
#include <string>

#include "src/main/update/byte_source.h"

namespace shell {

struct AppImageLayout {
  ByteRange signature_section;  // ".sha256_sig"
  ByteRange key_section;        // ".sig_key"
};

// 32- and 64-bit little-endian ELF; every offset checked against the file.
[[nodiscard]] std::expected<AppImageLayout, std::string> read_appimage_layout(
    const ByteSource& source);

}  // namespace shell
