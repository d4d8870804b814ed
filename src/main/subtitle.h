// The main window's title, in Persian for Persian users and in English for
// everyone else.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// `language_id` is a Windows language identifier: Persian is primary
// language 41 (0x29) in its low 10 bits, whatever the sub-language.
[[nodiscard]] std::string subtitle_for_language(uint16_t language_id);

// The title for the user's interface language, read afresh on every call.
[[nodiscard]] std::string localized_subtitle();

}  // namespace shell
