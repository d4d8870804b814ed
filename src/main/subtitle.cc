#include "src/main/subtitle.h"

#include "src/main/ui_language.h"

namespace shell {

std::string subtitle_for_language(uint16_t language_id) {
  constexpr uint16_t kPersian = 41;
  if ((language_id & 0x3FF) == kPersian) return "پایانهٔ بازار و تحلیلِ کمّی";
  return "Markets & Quantitative Finance";
}

std::string localized_subtitle() { return subtitle_for_language(os_ui_language()); }

}  // namespace shell
