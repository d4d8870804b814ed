#include "src/main/start_address.h"

#include "platform/text/utf8.h"
#include "platform/url/url.h"
#include "src/main/panel_address.h"

namespace shell {
namespace {

// The argument less what the URL parser itself skips: leading and trailing
// C0 controls and spaces, and every tab and newline. Left in, they would
// keep an address the parser accepted from beginning with its scheme, and
// the main window would not take it for the remote panel.
std::string without_parser_ignored(std::string_view text) {
  auto ignored_at_ends = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && ignored_at_ends(text.front())) text.remove_prefix(1);
  while (!text.empty() && ignored_at_ends(text.back())) text.remove_suffix(1);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

}  // namespace

std::string choose_start_address(const std::vector<std::string>& args) {
  const std::string& fallback = panel_address();
  if (args.size() < 2) return fallback;
  // A byte string that is not Unicode text can never be shown back to the
  // page as the address it asked for.
  if (!platform::is_valid_utf8(args[1])) return fallback;
  std::string candidate = without_parser_ignored(args[1]);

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
