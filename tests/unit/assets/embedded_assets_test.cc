/*
 * Checks the assets built into the program and the icons that belong to them. The asset tests take
 * the built-in table or fill one by hand, and look at lookup by exact key, decoding, iteration and
 * the order of CSP hashes. The icon tests check the shape and shading of the default window icon,
 * then parse the PNG and ICO files in ORVEL_DESKTOP_ICONS_DIR at fixed byte offsets. The last test
 * ties both together by comparing the first ICO image with the window icon pixel by pixel.
 */
#include "assets/embedded_assets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace assets {
namespace {

TEST(AssetsGet, DecodesTheStubPage) {
  const EmbeddedAssetTable table = embedded_asset_table();
  auto page = assets_get(table, "/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_TRUE(page->starts_with("<!doctype html>\n"));
  EXPECT_TRUE(page->ends_with("\n<html><body></body></html>\n"));
  // Three lines: the doctype, a comment, the empty document.
  const std::string_view middle = std::string_view(*page).substr(
      16, page->size() - 16 - std::strlen("<html><body></body></html>\n"));
  // The cut begins at 16, the length of the doctype line with its newline, and ends where the last
  // line starts, so `middle` is the second line alone.
  EXPECT_TRUE(middle.starts_with("<!--"));
  EXPECT_TRUE(middle.ends_with("-->\n"));
  // The first newline is also the last character, so the comment takes exactly one line.
  EXPECT_EQ(middle.find('\n'), middle.size() - 1);
  for (std::string_view absent : {"<head", "<title", "<script", "<style"}) {
    EXPECT_EQ(page->find(absent), std::string::npos) << absent;
  }
  // Decoded afresh each time, the same bytes.
  EXPECT_EQ(assets_get(table, "/index.html"), page);
}

// Keys match byte for byte: there is no default page, case folding, trimming, merging of slashes
// or removal of a query.
TEST(AssetsGet, OtherKeysHaveNothing) {
  const EmbeddedAssetTable table = embedded_asset_table();
  for (std::string_view key : {"index.html", "/", "", "/INDEX.html", "/index.htm", "/index.html ",
                               "//index.html", "/index.html?x", "/dist-stub/index.html"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(assets_get(table, key).has_value());
  }
}

TEST(AssetsGet, AStreamThatDoesNotDecodeGivesNothing) {
  const std::string_view stored = embedded_asset_table().assets.at("/index.html");
  // Kept in a named string because Case holds only views; a temporary would be gone before the
  // loop reads it.
  const std::string with_trailing_bytes = std::string(stored) + "x";
  struct Case {
    std::string_view name;
    std::string_view bytes;
  };
  const Case kCases[] = {
      {"truncated", stored.substr(0, stored.size() / 2)},
      {"not brotli", "<html></html>"},
      {"bytes after the stream", with_trailing_bytes},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EmbeddedAssetTable table;
    table.assets.emplace("/x", c.bytes);
    EXPECT_FALSE(assets_get(table, "/x").has_value());
  }
}

TEST(AssetsIter, YieldsTheOneCompressedEntry) {
  const EmbeddedAssetTable table = embedded_asset_table();
  auto entries = assets_iter(table);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].key, "/index.html");
  // Iteration hands out the bytes as stored, still compressed, while assets_get decodes them.
  EXPECT_NE(entries[0].stored, *assets_get(table, "/index.html"));
  EXPECT_FALSE(entries[0].stored.starts_with("<!doctype"));
}

TEST(AssetsCspHashes, NoneForAnyPage) {
  const EmbeddedAssetTable table = embedded_asset_table();
  EXPECT_TRUE(assets_csp_hashes(table, "/index.html").empty());
  EXPECT_TRUE(table.global_csp_hashes.empty());
  EXPECT_TRUE(table.page_csp_hashes.empty());
}

TEST(AssetsCspHashes, GlobalHashesComeBeforeThePagesOwn) {
  EmbeddedAssetTable table;
  table.global_csp_hashes = {{CspHash::Kind::Script, "g"}};
  table.page_csp_hashes["/a"] = {{CspHash::Kind::Style, "p"}};
  auto hashes = assets_csp_hashes(table, "/a");
  ASSERT_EQ(hashes.size(), 2u);
  EXPECT_EQ(hashes[0].hash, "g");
  EXPECT_EQ(hashes[1].hash, "p");
  // "/b" has no hashes of its own, so only the global one is left.
  EXPECT_EQ(assets_csp_hashes(table, "/b").size(), 1u);
}

// Rows run from the top with four bytes a pixel, alpha last. At width 16, pixel (1, 0) has its
// alpha at (0 * 16 + 1) * 4 + 3 = 7, and (15, 15) at 1023.
uint8_t alpha(const RgbaIcon& icon, uint32_t x, uint32_t y) {
  return icon.rgba[(y * icon.width + x) * 4 + 3];
}

TEST(DefaultWindowIcon, IsARoundedSixteenPixelSquare) {
  const RgbaIcon icon = default_window_icon();
  EXPECT_EQ(icon.width, 16u);
  EXPECT_EQ(icon.height, 16u);
  // 16 * 16 pixels of 4 bytes. An assertion, since alpha() indexes without a bounds check.
  ASSERT_EQ(icon.rgba.size(), 1024u);
  for (auto [x, y] : {std::pair{0u, 0u}, {15u, 0u}, {0u, 15u}, {15u, 15u}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(alpha(icon, x, y), 0);
  }
  // The pixels beside the corners are partly transparent: the corners curve.
  for (auto [x, y] : {std::pair{1u, 0u}, {0u, 1u}, {14u, 15u}, {15u, 14u}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_GT(alpha(icon, x, y), 0);
    EXPECT_LT(alpha(icon, x, y), 255);
  }
  for (auto [x, y] : {std::pair{7u, 7u}, {8u, 7u}, {7u, 8u}, {8u, 8u}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(alpha(icon, x, y), 255);
  }
}

// Light olive gold at the top, dark olive at the bottom.
TEST(DefaultWindowIcon, ShadesFromLightToDark) {
  const RgbaIcon icon = default_window_icon();
  // Sums red, green and blue as int, so the result runs from 0 to 765 and does not wrap as a byte
  // would.
  auto brightness = [&icon](uint32_t x, uint32_t y) {
    const uint8_t* p = &icon.rgba[(y * icon.width + x) * 4];
    return p[0] + p[1] + p[2];
  };
  EXPECT_GT(brightness(3, 1), brightness(3, 14) + 150);
  const uint8_t* top = &icon.rgba[(1 * 16 + 3) * 4];
  EXPECT_GT(top[0], top[2]);  // more red and green than blue: gold, not grey
  EXPECT_GT(top[1], top[2]);
}

// A file that cannot be opened gives an empty vector, which the size assertions in the tests then
// catch.
std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The top byte is widened before the shift because a byte promotes to signed int, where a value of
// 128 or more would reach the sign bit. The bytes 28 00 00 00 (hex) give 40.
uint32_t u32le(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// PNG stores its numbers with the high byte first: 00 00 02 00 (hex) gives 512.
uint32_t u32be(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

const std::filesystem::path kIcons = ORVEL_DESKTOP_ICONS_DIR;

TEST(IconFiles, PngsHaveTheirNamedSizes) {
  struct Case {
    std::string_view file;
    uint32_t side;
  };
  const Case kCases[] = {
      {"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}, {"icon.png", 512}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    auto bytes = read_file(kIcons / c.file);
    // 33 bytes are the 8-byte signature and the whole IHDR chunk (4 length, 4 type, 13 data, 4
    // checksum), so the reads below stay inside the file.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(std::memcmp(&bytes[12], "IHDR", 4), 0);
    // The IHDR data starts at byte 16 with the width, followed by the height.
    EXPECT_EQ(u32be(bytes, 16), c.side);
    EXPECT_EQ(u32be(bytes, 20), c.side);
    EXPECT_EQ(bytes[24], 8);  // bit depth
    EXPECT_EQ(bytes[25], 6);  // RGBA
  }
}

// The program file's icon holds seven sizes, and its first image, decoded,
// is the default window icon.
TEST(IconFiles, IcoStartsWithTheDefaultWindowIcon) {
  auto ico = read_file(kIcons / "icon.ico");
  // A 6-byte header and seven directory entries of 16 bytes, 118 in all, with image data after
  // them.
  ASSERT_GT(ico.size(), 6u + 7 * 16);
  EXPECT_EQ(ico[2] | ico[3] << 8, 1);  // an icon, not a cursor
  ASSERT_EQ(ico[4] | ico[5] << 8, 7);
  const uint32_t kSides[] = {16, 24, 32, 48, 64, 128, 256};
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(kSides[i]);
    const size_t entry = 6 + 16 * i;
    // A side is stored in one byte, which cannot hold 256, so the format writes 0 for it.
    EXPECT_EQ(ico[entry] == 0 ? 256u : ico[entry], kSides[i]);
    EXPECT_EQ(ico[entry + 1] == 0 ? 256u : ico[entry + 1], kSides[i]);
    // An entry keeps the image's length at +8 and its file offset at +12; their sum is where the
    // image ends.
    EXPECT_LE(u32le(ico, entry + 12) + u32le(ico, entry + 8), ico.size());
  }

  // The offset field of the first directory entry, at byte 18 of the file.
  const size_t offset = u32le(ico, 6 + 12);
  ASSERT_EQ(u32le(ico, offset), 40u);  // a bitmap header
  ASSERT_EQ(u32le(ico, offset + 4), 16u);
  ASSERT_EQ(u32le(ico, offset + 8), 32u);  // colour rows and mask rows
  ASSERT_EQ(ico[offset + 14], 32);
  const RgbaIcon icon = default_window_icon();
  const size_t pixels = offset + 40;
  // Keeps the pixel loop, which reads 16 * 16 * 4 bytes, within the file.
  ASSERT_LE(pixels + 1024, ico.size());
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      // For y = 0 this is row 15 of the stored image, which starts 15 * 16 * 4 = 960 bytes into
      // the pixels.
      const uint8_t* bgra = &ico[pixels + ((15 - y) * 16 + x) * 4];  // stored bottom-up
      const uint8_t* rgba = &icon.rgba[(y * 16 + x) * 4];
      // The bitmap orders a pixel blue, green, red, alpha, so bytes 0 and 2 trade places.
      ASSERT_EQ(bgra[2], rgba[0]);
      ASSERT_EQ(bgra[1], rgba[1]);
      ASSERT_EQ(bgra[0], rgba[2]);
      ASSERT_EQ(bgra[3], rgba[3]);
    }
  }
}

}  // namespace
}  // namespace assets
