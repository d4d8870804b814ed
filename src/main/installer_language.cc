#include "src/main/installer_language.h"

#include <unicode/uchar.h>

#include "platform/os/process.h"
#include "platform/text/utf8.h"

namespace shell {
namespace {

std::optional<std::string> identifier_second_part(std::string_view identifier) {
  size_t first = identifier.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view rest = identifier.substr(first + 1);
  return std::string(rest.substr(0, rest.find('.')));
}

}  // namespace

std::vector<std::string> installer_language_keys(const InstallerKeyConfig& config) {
  std::vector<std::optional<std::string>> makers{config.publisher,
                                                 identifier_second_part(config.identifier)};
  const std::string product = config.product_name.value_or("");
  std::vector<std::string> keys;
  for (const auto& maker : makers) {
    if (maker) keys.push_back("HKCU\\Software\\" + *maker + "\\" + product);
  }
  return keys;
}

std::optional<std::string> last_word(std::string_view output) {
  const std::u32string chars = platform::decode_utf8_lossy(output);
  size_t end = chars.size();
  while (end > 0 && u_isUWhiteSpace(static_cast<UChar32>(chars[end - 1]))) --end;
  if (end == 0) return std::nullopt;
  size_t begin = end;
  while (begin > 0 && !u_isUWhiteSpace(static_cast<UChar32>(chars[begin - 1]))) --begin;
  std::string word;
  for (size_t i = begin; i < end; ++i) platform::append_utf8(word, chars[i]);
  return word;
}

std::optional<uint32_t> parse_decimal_u32(std::string_view word) {
  if (word.starts_with('+')) word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::string language_for_id(uint32_t language_id) {
  switch (language_id & 0x3FF) {
    case 41:
      return "fa";
    case 9:
      return "en";
    case 1:
      return "ar";
    default:
      return "";
  }
}

std::string read_installer_language(const InstallerKeyConfig& config) {
  for (const std::string& key : installer_language_keys(config)) {
    // On Windows this runs without a console window; elsewhere there is no
    // console to open. The exit status and standard error say nothing the
    // output does not.
    auto output = platform::process_output(
        {.program = "reg", .args = {"query", key, "/v", "Installer Language"}});
    if (!output) continue;
    auto word = last_word(output->stdout_bytes);
    if (!word) continue;
    auto id = parse_decimal_u32(*word);
    if (!id) continue;
    return language_for_id(*id);
  }
  return "";
}

}  // namespace shell
