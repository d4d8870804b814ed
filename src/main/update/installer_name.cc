#include "src/main/update/installer_name.h"

#include <algorithm>

namespace shell {
namespace {

bool is_kept(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

std::string ascii_lower(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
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
  name = name.substr(first, name.find_last_not_of('.') - first + 1);
  if (name.size() > kMaxInstallerNameBytes) return std::unexpected("bad installer name");

  const std::string lower = ascii_lower(name);
  const bool known = std::ranges::any_of(
      installer_suffixes, [&lower](std::string_view suffix) { return lower.ends_with(suffix); });
  if (!known) return std::unexpected("unsupported installer kind");
  return name;
}

}  // namespace shell
