// Which addresses the window commands open: https on the panel host only.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace shell {

enum class PanelHostError : uint8_t {
  NoPanelAddress,  // the built-in panel address does not parse
  BadAddress,      // the text is no absolute URL
  ForeignHost,     // another scheme than https, no host, or another host
};

// `address` parsed, when its scheme is https and its host text, in the
// parser's normalised form, is the panel address's. Port, user information,
// path, query and fragment do not count.
[[nodiscard]] std::expected<platform::Url, PanelHostError> parse_panel_host_address(
    std::string_view panel_address, std::string_view address);

// "no panel address", "bad address" or "foreign host refused".
[[nodiscard]] std::string panel_host_error_text(PanelHostError error);

}  // namespace shell
