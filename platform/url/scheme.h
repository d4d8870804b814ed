// Special schemes and their default ports: https://url.spec.whatwg.org/#special-scheme
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::url_detail {

// https://url.spec.whatwg.org/#is-special
[[nodiscard]] bool is_special_scheme(std::string_view scheme);

// https://url.spec.whatwg.org/#default-port
// nullopt for "file" and every scheme that is not special.
[[nodiscard]] std::optional<uint16_t> default_port(std::string_view scheme);

}  // namespace platform::url_detail
