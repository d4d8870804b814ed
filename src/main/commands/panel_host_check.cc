/*
 * Parses both addresses and hands the second one back only when it is https on the first one's
 * host. A panel address that does not parse is reported before the other address is looked at.
 */
#include "src/main/commands/panel_host_check.h"

#include <optional>

namespace shell {

std::expected<platform::Url, PanelHostError> parse_panel_host_address(
    std::string_view panel_address, std::string_view address) {
  auto panel = platform::url_parse(panel_address);
  if (!panel) return std::unexpected(PanelHostError::NoPanelAddress);
  auto url = platform::url_parse(address);
  if (!url) return std::unexpected(PanelHostError::BadAddress);
  const std::optional<std::string_view> host = platform::url_host_str(*url);
  // The test for a missing host is needed because two empty optionals compare equal.
  if (platform::url_scheme(*url) != "https" || !host || host != platform::url_host_str(*panel)) {
    return std::unexpected(PanelHostError::ForeignHost);
  }
  return std::move(*url);
}

std::string panel_host_error_text(PanelHostError error) {
  switch (error) {
    case PanelHostError::NoPanelAddress:
      return "no panel address";
    case PanelHostError::BadAddress:
      return "bad address";
    case PanelHostError::ForeignHost:
      // Leaves the switch for the shared return, so every path yields a text.
      break;
  }
  return "foreign host refused";
}

}  // namespace shell
