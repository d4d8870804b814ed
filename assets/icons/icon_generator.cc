// icon_generator OUT_DIR: draws the application icon and writes every file
// the build needs from it:
//   OUT_DIR/desktop-icons/{32x32.png,128x128.png,128x128@2x.png,icon.png,icon.ico}
//   OUT_DIR/hicolor/NxN.png for the theme sizes
//   OUT_DIR/default_window_icon.rgba, the 16 px image as raw RGBA
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "assets/icons/icon_drawing.h"
#include "assets/icons/icon_files.h"

namespace {

using assets::icons::IconImage;

bool write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a full disk may show only here; the check has to
  // come after it. A failed open leaves the stream failed as well and is reported the same way.
  out.close();
  if (!out) std::fprintf(stderr, "icon generator: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

IconImage image(int size) { return IconImage{size, assets::icons::draw_icon(size)}; }

}  // namespace

// Exits with 2 on wrong usage, 1 if at least one file could not be written and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_generator OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  // With an error code these calls do not throw on a file system error; a directory that could not
  // be made shows up as failed writes below.
  std::filesystem::create_directories(out / "desktop-icons", ec);
  std::filesystem::create_directories(out / "hicolor", ec);

  // The &= operator does not short-circuit, so after one failure the remaining files are still
  // attempted and each failure gets its own message.
  bool ok = true;
  const IconImage small = image(16);
  ok &= write_file(out / "default_window_icon.rgba", small.rgba);

  ok &= write_file(out / "desktop-icons" / "32x32.png", png_encode(image(32)));
  ok &= write_file(out / "desktop-icons" / "128x128.png", png_encode(image(128)));
  // The @2x name gives the nominal size; the image has twice that, 256 px.
  ok &= write_file(out / "desktop-icons" / "128x128@2x.png", png_encode(image(256)));
  ok &= write_file(out / "desktop-icons" / "icon.png", png_encode(image(512)));

  std::vector<IconImage> ico_images;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    // Reuses the image already written as raw RGBA, so both hold the same pixels.
    ico_images.push_back(size == 16 ? small : image(size));
  }
  ok &= write_file(out / "desktop-icons" / "icon.ico", ico_encode(ico_images));

  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
    ok &= write_file(out / "hicolor" / name, png_encode(image(size)));
  }
  return ok ? 0 : 1;
}
