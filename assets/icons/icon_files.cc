/*
 * Builds PNG and icon files in memory by appending to byte vectors, with small helpers that fix
 * the byte order: big-endian for PNG, little-endian for the icon container. The container encodes
 * its images first, because the directory in front of them states each one's length and offset.
 * Both encoders expect size x size x 4 bytes of pixels, and a failure ends the process instead of
 * returning an error.
 */
#include "assets/icons/icon_files.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace assets::icons {
namespace {

void put_u16le(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, so 0x00010203 is written as 03 02 01 00.
void put_u32le(std::vector<uint8_t>& out, uint32_t v) {
  put_u16le(out, v & 0xffff);
  put_u16le(out, v >> 16);
}

void put_u32be(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void put_chunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
  put_u32be(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because a PNG checksum covers the type and data but not the
  // length. An empty chunk still has its four type bytes to sum.
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, &out[start], static_cast<uInt>(out.size() - start));
  put_u32be(out, static_cast<uint32_t>(crc));
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "icon generator: %s\n", what);
  std::abort();
}

std::vector<uint8_t> bitmap_encode(const IconImage& image) {
  const auto n = static_cast<uint32_t>(image.size);
  // Mask rows hold one bit per pixel, padded to whole 32-bit words: 24 px takes 4 bytes, 48 px
  // takes 8.
  const uint32_t mask_row = ((n + 31) / 32) * 4;
  std::vector<uint8_t> out;
  put_u32le(out, 40);  // BITMAPINFOHEADER
  put_u32le(out, n);
  put_u32le(out, n * 2);  // colour rows and mask rows
  put_u16le(out, 1);      // planes
  put_u16le(out, 32);     // bits per pixel
  put_u32le(out, 0);      // no compression
  put_u32le(out, n * n * 4 + mask_row * n);
  for (int i = 0; i < 4; ++i) put_u32le(out, 0);
  // The test comes before the decrement, so the body sees n - 1 down to 0 and the unsigned counter
  // never has to go below zero to stop.
  for (uint32_t row = n; row-- > 0;) {  // bottom-up
    for (uint32_t x = 0; x < n; ++x) {
      const uint8_t* p = &image.rgba[(row * n + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  for (uint32_t row = n; row-- > 0;) {
    std::vector<uint8_t> bits(mask_row, 0);
    for (uint32_t x = 0; x < n; ++x) {
      // A set bit marks a fully transparent pixel, leftmost in the highest bit: x = 10 sets 0x20
      // in byte 1. Partly transparent pixels stay clear and rely on their alpha.
      if (image.rgba[(row * n + x) * 4 + 3] == 0)
        bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), bits.begin(), bits.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> png_encode(const IconImage& image) {
  const auto n = static_cast<uint32_t>(image.size);
  std::vector<uint8_t> raw;
  raw.reserve((n * 4 + 1) * n);
  for (uint32_t row = 0; row < n; ++row) {
    // Each row starts with its filter byte, hence n * 4 + 1 above: 32 px gives 129 bytes a row,
    // 4128 in all.
    raw.push_back(0);  // filter: none
    const auto* begin = &image.rgba[row * n * 4];
    raw.insert(raw.end(), begin, begin + n * 4);
  }
  // This is the worst case; compress2 replaces it with the real length, and the resize below drops
  // the unused tail before it can reach the IDAT chunk.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) !=
      Z_OK) {
    fail("zlib could not compress an image");
  }
  packed.resize(packed_size);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  put_u32be(header, n);
  put_u32be(header, n);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no interlace
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", packed);
  put_chunk(out, "IEND", {});
  return out;
}

std::vector<uint8_t> ico_encode(std::span<const IconImage> images) {
  std::vector<std::vector<uint8_t>> bodies;
  for (const IconImage& image : images) {
    if (image.size < 1 || image.size > 256) fail("an icon image must be 1 to 256 px");
    bodies.push_back(image.size == 256 ? png_encode(image) : bitmap_encode(image));
  }
  std::vector<uint8_t> out;
  put_u16le(out, 0);
  put_u16le(out, 1);  // icon
  put_u16le(out, static_cast<uint32_t>(images.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per image: seven images put
  // the first at 118.
  auto offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // The side is a single byte, so 256 does not fit and the format writes it as 0.
    const uint8_t side = images[i].size == 256 ? 0 : static_cast<uint8_t>(images[i].size);
    out.insert(out.end(), {side, side, 0, 0});
    put_u16le(out, 1);   // planes
    put_u16le(out, 32);  // bits per pixel
    put_u32le(out, static_cast<uint32_t>(bodies[i].size()));
    put_u32le(out, offset);
    offset += static_cast<uint32_t>(bodies[i].size());
  }
  // Must follow the directory's order, since the offsets were summed that way.
  for (const auto& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace assets::icons
