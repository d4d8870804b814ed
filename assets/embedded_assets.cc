/*
 * Pages stay compressed in constant data: a table maps keys to views of them, and a lookup runs
 * the stream it finds through a Brotli decoder into a new string. Listing hands out the stored
 * views undecoded, and the icon is a view of raw pixels that needs no decoding. The functions keep
 * no state between calls, so the caller holds the table and passes it in.
 */
#include "assets/embedded_assets.h"

#include <brotli/decode.h>

#include <memory>

#include "assets/embedded/default_window_icon_rgba.h"
#include "assets/embedded/stub_page_br.h"

namespace assets {
namespace {

using BrotliDecoder =
    std::unique_ptr<BrotliDecoderState, decltype([](BrotliDecoderState* s) noexcept {
                      BrotliDecoderDestroyInstance(s);
                    })>;

constexpr uint32_t kIconSide = 16;
// 16 x 16 pixels of 4 bytes make 1024; a picture of another length stops the build, so the span
// always matches the stated width and height.
static_assert(embedded::default_window_icon_rgba.size() == kIconSide * kIconSide * 4);

std::optional<std::string> brotli_decode(std::string_view stored) {
  BrotliDecoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  std::string plain;
  const auto* next_in = reinterpret_cast<const uint8_t*>(stored.data());
  size_t available_in = stored.size();
  uint8_t buffer[16 * 1024];
  while (true) {
    uint8_t* next_out = buffer;
    size_t available_out = sizeof buffer;
    // The decoder moves next_in and available_in forward itself, so they live outside the loop,
    // while the output pair starts afresh on each pass.
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Appended before the result is examined, since the final pass also leaves output: a
    // 40,000-byte page arrives as 16384, 16384 and 7232 bytes.
    plain.append(reinterpret_cast<const char*>(buffer), sizeof buffer - available_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean it is not what was stored.
        if (available_in != 0) return std::nullopt;
        return plain;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      // The whole stream was offered at once, so a wish for more input cannot be met; an empty
      // entry ends here too.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace

EmbeddedAssetTable embedded_asset_table() {
  EmbeddedAssetTable table;
  table.assets.emplace("/index.html", embedded::stub_page_br);
  return table;
}

std::optional<std::string> assets_get(const EmbeddedAssetTable& table, std::string_view key) {
  auto it = table.assets.find(key);
  if (it == table.assets.end()) return std::nullopt;
  return brotli_decode(it->second);
}

std::vector<AssetEntry> assets_iter(const EmbeddedAssetTable& table) {
  std::vector<AssetEntry> entries;
  entries.reserve(table.assets.size());
  // Binding by reference matters: each entry's key is a view of the map's own string, so entries
  // must not outlive the table.
  for (const auto& [key, stored] : table.assets) entries.push_back({key, stored});
  return entries;
}

std::vector<CspHash> assets_csp_hashes(const EmbeddedAssetTable& table, std::string_view key) {
  // Works on a copy, leaving the table unchanged; a key without hashes of its own yields just the
  // global ones.
  std::vector<CspHash> hashes = table.global_csp_hashes;
  if (auto it = table.page_csp_hashes.find(key); it != table.page_csp_hashes.end()) {
    hashes.insert(hashes.end(), it->second.begin(), it->second.end());
  }
  return hashes;
}

RgbaIcon default_window_icon() {
  const std::string_view pixels = embedded::default_window_icon_rgba;
  return RgbaIcon{
      .rgba = {reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size()},
      .width = kIconSide,
      .height = kIconSide,
  };
}

}  // namespace assets
