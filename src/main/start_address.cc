#include "src/main/start_address.h"

#include "platform/text/utf8.h"
#include "platform/url/url.h"
#include "src/main/panel_address.h"

namespace shell {

std::string choose_start_address(const std::vector<std::string>& args) {
  const std::string& fallback = panel_address();
  if (args.size() < 2) return fallback;
  const std::string& candidate = args[1];
  // A byte string that is not Unicode text can never be shown back to the
  // page as the address it asked for.
  if (!platform::is_valid_utf8(candidate)) return fallback;

  auto url = platform::url_parse(candidate);
  auto panel = platform::url_parse(fallback);
  if (!url || !panel) return fallback;
  if (platform::url_scheme(*url) != "https") return fallback;
  auto host = platform::url_host_str(*url);
  auto panel_host = platform::url_host_str(*panel);
  if (!host || !panel_host || *host != *panel_host) return fallback;
  return candidate;
}

}  // namespace shell
