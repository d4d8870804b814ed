/*
 * Turns a name supplied from outside into a plain file name, and maps its ending to a kind.
 * sanitize_installer_name accepts a name only if installer_kind recognises it, so the two cannot
 * disagree about endings.
 */
#include "src/main/update/installer_name.h"

namespace shell {
namespace {

bool is_kept(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

std::string ascii_lower(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
}

// The kind of each of installer_suffixes, in its order.
constexpr std::array<InstallerKind, installer_suffixes.size()> kSuffixKinds = {
    InstallerKind::Windows, InstallerKind::Windows, InstallerKind::AppImage, InstallerKind::Deb};

}  // namespace

std::optional<InstallerKind> installer_kind(std::string_view name) {
  const std::string lower = ascii_lower(name);
  // The index ties the two arrays together, so a new suffix needs its kind at the same position.
  for (size_t i = 0; i < installer_suffixes.size(); ++i) {
    if (lower.ends_with(installer_suffixes[i])) return kSuffixKinds[i];
  }
  return std::nullopt;
}

std::expected<std::string, std::string> sanitize_installer_name(std::string_view filename) {
  if (size_t cut = filename.find_last_of("/\\"); cut != std::string_view::npos) {
    filename.remove_prefix(cut + 1);
  }
  std::string name;
  for (char c : filename) {
    if (is_kept(c)) name.push_back(c);
  }
  const size_t first = name.find_first_not_of('.');
  if (first == std::string::npos) return std::unexpected("bad installer name");
  // "..My App.AppImage." has lost its space by now; first is 2 and the last non-dot is 15, giving
  // the 14 bytes "MyApp.AppImage".
  name = name.substr(first, name.find_last_not_of('.') - first + 1);
  if (name.size() > kMaxInstallerNameBytes) return std::unexpected("bad installer name");

  // Trimming comes first, so ".exe" has become "exe" by now and is refused.
  if (!installer_kind(name)) return std::unexpected("unsupported installer kind");
  return name;
}

}  // namespace shell
