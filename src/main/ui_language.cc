#include "src/main/ui_language.h"

#include <algorithm>
#include <utility>

#include "platform/os/env.h"

namespace shell {
namespace {

// Windows primary language identifiers (LANG_*). The sub-language is always
// the default one: the title rule looks at the primary language only.
constexpr std::pair<std::string_view, uint16_t> kPrimaryLanguages[] = {
    {"af", 0x36}, {"am", 0x5E}, {"ar", 0x01}, {"az", 0x2C}, {"be", 0x23}, {"bg", 0x02},
    {"bn", 0x45}, {"bs", 0x1A}, {"ca", 0x03}, {"cs", 0x05}, {"cy", 0x52}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"et", 0x25}, {"eu", 0x2D},
    {"fa", 0x29}, {"fi", 0x0B}, {"fr", 0x0C}, {"ga", 0x3C}, {"gl", 0x56}, {"gu", 0x47},
    {"he", 0x0D}, {"hi", 0x39}, {"hr", 0x1A}, {"hu", 0x0E}, {"hy", 0x2B}, {"id", 0x21},
    {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ka", 0x37}, {"kk", 0x3F}, {"km", 0x53},
    {"kn", 0x4B}, {"ko", 0x12}, {"ku", 0x92}, {"ky", 0x40}, {"lo", 0x54}, {"lt", 0x27},
    {"lv", 0x26}, {"mk", 0x2F}, {"ml", 0x4C}, {"mn", 0x50}, {"mr", 0x4E}, {"ms", 0x3E},
    {"mt", 0x3A}, {"nb", 0x14}, {"ne", 0x61}, {"nl", 0x13}, {"nn", 0x14}, {"no", 0x14},
    {"pa", 0x46}, {"pl", 0x15}, {"ps", 0x63}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19},
    {"si", 0x5B}, {"sk", 0x1B}, {"sl", 0x24}, {"sq", 0x1C}, {"sr", 0x1A}, {"sv", 0x1D},
    {"sw", 0x41}, {"ta", 0x49}, {"te", 0x4A}, {"tg", 0x28}, {"th", 0x1E}, {"tk", 0x42},
    {"tr", 0x1F}, {"uk", 0x22}, {"ur", 0x20}, {"uz", 0x43}, {"vi", 0x2A}, {"zh", 0x04},
};
constexpr uint16_t kSubLanguageDefault = 0x01;
constexpr uint16_t kEnglishUs = 0x0409;

bool set_and_not_empty(const std::optional<std::string>& value) {
  return value.has_value() && !value->empty();
}

}  // namespace

LocaleEnv read_locale_env() {
  return LocaleEnv{platform::env_var("LANGUAGE"), platform::env_var("LC_ALL"),
                   platform::env_var("LC_MESSAGES"), platform::env_var("LANG")};
}

std::string ui_locale_name(const LocaleEnv& env) {
  if (set_and_not_empty(env.language)) {
    std::string first = env.language->substr(0, env.language->find(':'));
    if (!first.empty()) return first;
  }
  for (const auto* value : {&env.lc_all, &env.lc_messages, &env.lang}) {
    if (set_and_not_empty(*value)) return **value;
  }
  return "C";
}

uint16_t windows_language_id(std::string_view locale_name) {
  // language[_territory][.codeset][@modifier]; "C.UTF-8" is still C.
  std::string_view language = locale_name.substr(0, locale_name.find_first_of("_.@-"));
  if (language == "C" || language == "POSIX") return kEnglishUs;
  std::string lower(language);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  });
  for (const auto& [name, primary] : kPrimaryLanguages) {
    if (name == lower) return static_cast<uint16_t>(kSubLanguageDefault << 10 | primary);
  }
  return 0;
}

uint16_t os_ui_language() { return windows_language_id(ui_locale_name(read_locale_env())); }

}  // namespace shell
