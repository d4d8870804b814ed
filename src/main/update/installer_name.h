// The name under which a received installer is stored, taken from what the
// page calls it.
#pragma once

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The accepted endings, compared in ASCII lower case.
inline constexpr std::array<std::string_view, 4> installer_suffixes = {".exe", ".msi", ".appimage",
                                                                       ".deb"};

inline constexpr std::size_t kMaxInstallerNameBytes = 128;

// The last path segment of `filename` (after "/" or "\"), with only ASCII
// letters, digits, "-", "." and "_" kept and dots trimmed from both ends; it
// keeps its case. Fails with "bad installer name" (empty or longer than 128
// bytes) or "unsupported installer kind" (none of installer_suffixes).
[[nodiscard]] std::expected<std::string, std::string> sanitize_installer_name(
    std::string_view filename);

// What an installer is, by the ending of its name.
enum class InstallerKind { Windows, AppImage, Deb };

// The kind of the installer named `name` (ASCII case ignored), or nullopt
// when it ends with none of installer_suffixes.
[[nodiscard]] std::optional<InstallerKind> installer_kind(std::string_view name);

}  // namespace shell
