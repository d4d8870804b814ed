// A reader for whole JSON texts that builds the value as it goes. It takes
// and refuses exactly what nlohmann-json's own parser does, and gives the
// same values with the same number types, but moves a long string in one
// piece: an installer chunk is megabytes of text in one string, which the
// library reads a byte and a call at a time.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// nullopt for anything the library's parser refuses. Any depth costs no
// stack. A NUL byte is read as the byte it is (the library stops at one):
// callers that want the library's input rules check them first.
[[nodiscard]] std::optional<nlohmann::json> json_read(std::string_view text);

}  // namespace platform
