// The language the installer recorded, read from the registry value
// "Installer Language" with the system's "reg" program. Where there is no
// "reg" (every platform but Windows) the language is empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The parts of the application's configuration the registry key is made of.
struct InstallerKeyConfig {
  std::optional<std::string> publisher;
  std::string identifier;
  std::optional<std::string> product_name;
};

// "HKCU\Software\<maker>\<product>" for each maker candidate, in the order
// they are tried: the publisher, then the identifier's second dot-separated
// part. Equal candidates are both kept; an identifier without a dot gives
// none.
[[nodiscard]] std::vector<std::string> installer_language_keys(const InstallerKeyConfig& config);

// The last word of the output, words being separated by Unicode white
// space; malformed UTF-8 is replaced first.
[[nodiscard]] std::optional<std::string> last_word(std::string_view output);

// An unsigned 32-bit decimal number: an optional "+", then digits only.
[[nodiscard]] std::optional<uint32_t> parse_decimal_u32(std::string_view word);

// "fa", "en" or "ar" for primary languages 41, 9 and 1; "" for any other.
[[nodiscard]] std::string language_for_id(uint32_t language_id);

// Queries each key in turn and stops at the first one whose output ends in
// a number; "" when none does or that number is another language.
[[nodiscard]] std::string read_installer_language(const InstallerKeyConfig& config);

}  // namespace shell
