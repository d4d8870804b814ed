#include "src/main/commands/own_page.h"

#include <optional>
#include <string>

#include "platform/url/url.h"
#include "src/main/panel_address.h"

namespace shell {
namespace {

bool parses_to_https_on(std::string_view address, std::string_view host) {
  auto url = platform::url_parse(address);
  if (!url || platform::url_scheme(*url) != "https") return false;
  std::optional<std::string_view> url_host = platform::url_host_str(*url);
  return url_host && *url_host == host;
}

struct PanelHost {
  std::string host;
  // "https://" + host parses back to this very host. Then so does every
  // address that is "https://" + host followed by its end, "/", "?" or "#",
  // whatever comes after: the authority ends there. That is the form the
  // engine reports origins and addresses in, so most calls need no parse.
  bool compares_as_text = false;
};

std::optional<PanelHost> panel_host_of(std::string_view panel_address) {
  auto url = platform::url_parse(panel_address);
  if (!url) return std::nullopt;
  std::optional<std::string_view> host = platform::url_host_str(*url);
  if (!host) return std::nullopt;
  PanelHost panel{.host = std::string(*host)};
  panel.compares_as_text = parses_to_https_on("https://" + panel.host, panel.host);
  return panel;
}

bool is_https_on(std::string_view address, const PanelHost& panel) {
  constexpr std::string_view kPrefix = "https://";
  if (panel.compares_as_text && address.starts_with(kPrefix) &&
      address.substr(kPrefix.size()).starts_with(panel.host)) {
    const std::string_view rest = address.substr(kPrefix.size() + panel.host.size());
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return true;
  }
  // Other spellings (a port, upper case, user information) may still be
  // the panel host.
  return parses_to_https_on(address, panel.host);
}

// The cheap tests first: the window's address may have to be fetched from
// the main thread.
bool is_own_page_on(const std::optional<PanelHost>& panel, const CallingWindow& window,
                    std::string_view frame_origin) {
  if (!panel || window.label() != "main" || !is_https_on(frame_origin, *panel)) return false;
  auto current = window.current_url();
  return current && is_https_on(*current, *panel);
}

}  // namespace

bool is_own_panel_page_of(std::string_view panel_address, const CallingWindow& window,
                          std::string_view frame_origin) {
  return is_own_page_on(panel_host_of(panel_address), window, frame_origin);
}

bool is_own_panel_page(const CallingWindow& window, std::string_view frame_origin) {
  // Fixed for the run: parsed once rather than on every call of a command.
  static const std::optional<PanelHost> panel = panel_host_of(panel_address());
  return is_own_page_on(panel, window, frame_origin);
}

}  // namespace shell
