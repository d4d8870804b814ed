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

}  // namespace

bool is_own_panel_page_of(std::string_view panel_address, const CallingWindow& window,
                          std::string_view frame_origin) {
  auto panel = platform::url_parse(panel_address);
  if (!panel) return false;
  std::optional<std::string_view> panel_host = platform::url_host_str(*panel);
  if (!panel_host) return false;
  auto current = window.current_url();
  if (!current) return false;
  return is_https_on(*current, *panel_host) && is_https_on(frame_origin, *panel_host) &&
         window.label() == "main";
}

bool is_own_panel_page(const CallingWindow& window, std::string_view frame_origin) {
  return is_own_panel_page_of(panel_address(), window, frame_origin);
}

}  // namespace shell
