#include "src/main/commands/own_page.h"

#include <optional>
#include <string>

#include "platform/url/url.h"
#include "src/main/panel_address.h"

namespace shell {
namespace {

bool is_https_on(std::string_view address, std::string_view host) {
  auto url = platform::url_parse(address);
  if (!url || platform::url_scheme(*url) != "https") return false;
  std::optional<std::string_view> url_host = platform::url_host_str(*url);
  return url_host && *url_host == host;
}

std::optional<std::string> host_of(std::string_view address) {
  auto url = platform::url_parse(address);
  if (!url) return std::nullopt;
  std::optional<std::string_view> host = platform::url_host_str(*url);
  if (!host) return std::nullopt;
  return std::string(*host);
}

// The cheap tests first: the window's address may have to be fetched from
// the main thread.
bool is_own_page_on(const std::optional<std::string>& panel_host, const CallingWindow& window,
                    std::string_view frame_origin) {
  if (!panel_host || window.label() != "main" || !is_https_on(frame_origin, *panel_host)) {
    return false;
  }
  auto current = window.current_url();
  return current && is_https_on(*current, *panel_host);
}

}  // namespace

bool is_own_panel_page_of(std::string_view panel_address, const CallingWindow& window,
                          std::string_view frame_origin) {
  return is_own_page_on(host_of(panel_address), window, frame_origin);
}

bool is_own_panel_page(const CallingWindow& window, std::string_view frame_origin) {
  // Fixed for the run: parsed once rather than on every call of a command.
  static const std::optional<std::string> panel_host = host_of(panel_address());
  return is_own_page_on(panel_host, window, frame_origin);
}

}  // namespace shell
