// The user's interface language as a Windows language identifier, so that
// the title rule reads the same on every platform: primary language in the
// low 10 bits, sub-language above.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The locale variables in the order gettext consults them. Each is the
// variable's value, absent when unset.
struct LocaleEnv {
  std::optional<std::string> language = std::nullopt;  // LANGUAGE, a colon-separated list
  std::optional<std::string> lc_all = std::nullopt;
  std::optional<std::string> lc_messages = std::nullopt;
  std::optional<std::string> lang = std::nullopt;
};

[[nodiscard]] LocaleEnv read_locale_env();

// The locale name that decides the interface language: the first entry of
// LANGUAGE, else LC_ALL, LC_MESSAGES, LANG, the first one set and not
// empty; "C" when none is.
[[nodiscard]] std::string ui_locale_name(const LocaleEnv& env);

// "fa_IR.UTF-8" -> 0x0429. "C" and "POSIX" are English (0x0409). A language
// without a Windows identifier of its own gives 0 (neutral).
[[nodiscard]] uint16_t windows_language_id(std::string_view locale_name);

// What the Windows call GetUserDefaultUILanguage answers there.
[[nodiscard]] uint16_t os_ui_language();

}  // namespace shell
