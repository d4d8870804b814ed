// The packaged content the application carries in its program file: the
// local pages (Brotli-compressed), their content-security-policy hashes and
// the default window icon.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace assets {

struct CspHash {
  enum class Kind : uint8_t { Script, Style };
  Kind kind = Kind::Script;
  std::string hash;
};

struct EmbeddedAssetTable {
  // Asset key (a path beginning with "/") to the stored bytes: a Brotli
  // stream (RFC 7932), borrowed from constant data.
  std::map<std::string, std::string_view, std::less<>> assets;
  std::vector<CspHash> global_csp_hashes;
  std::map<std::string, std::vector<CspHash>, std::less<>> page_csp_hashes;
};

struct AssetEntry {
  std::string_view key;
  std::string_view stored;  // still compressed
};

// 16 x 16 pixels, row by row from the top, each red, green, blue, alpha
// with straight alpha; the pixels are constant data, never freed.
struct RgbaIcon {
  std::span<const uint8_t> rgba;
  uint32_t width = 0;
  uint32_t height = 0;
};

// The application's table: "/index.html", the stub page; no hashes.
[[nodiscard]] EmbeddedAssetTable embedded_asset_table();

// The decompressed bytes of the entry with exactly this key, decoded afresh
// on every call (nothing is cached); none when the key is absent or the
// stored stream does not decode.
[[nodiscard]] std::optional<std::string> assets_get(const EmbeddedAssetTable& table,
                                                    std::string_view key);

// Every entry in key order, with its stored (compressed) bytes.
[[nodiscard]] std::vector<AssetEntry> assets_iter(const EmbeddedAssetTable& table);

// The global hashes followed by the page's own.
[[nodiscard]] std::vector<CspHash> assets_csp_hashes(const EmbeddedAssetTable& table,
                                                     std::string_view key);

// The picture every window shows unless it sets an icon of its own; the
// same as the 16 px image of "icon.ico".
[[nodiscard]] RgbaIcon default_window_icon();

}  // namespace assets
