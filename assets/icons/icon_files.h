// Encoders for the icon files the build installs: PNG images and a Windows
// icon container.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace assets::icons {

struct IconImage {
  int size = 0;               // width and height
  std::vector<uint8_t> rgba;  // straight alpha, rows from the top
};

// An 8-bit RGBA PNG.
[[nodiscard]] std::vector<uint8_t> png_encode(const IconImage& image);

// An icon container with the images in the given order: 32-bit bitmaps
// with their transparency mask below 256 px, PNG at 256 px, which is what
// the Windows shell reads for each size.
[[nodiscard]] std::vector<uint8_t> ico_encode(std::span<const IconImage> images);

}  // namespace assets::icons
