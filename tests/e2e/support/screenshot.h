// Screenshots of the sandbox's display, kept as test artefacts.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace e2e {

// Saves the X window `window` ("root" for the whole screen, or a window id
// such as "0x1c00007") of $DISPLAY as artifact_dir()/<name>.png, with
// ImageMagick's import; the path written, or why not.
[[nodiscard]] std::expected<std::filesystem::path, std::string> take_screenshot(
    std::string_view name, std::string_view window = "root");

}  // namespace e2e
