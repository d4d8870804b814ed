/*
 * Decides where a call goes once the transport has accepted it. The origin is classed as local or
 * remote, the access check then sees the whole command text, and only an admitted call is split
 * into a plugin route or left to the application's handler. Nothing runs here.
 */
#include "framework/channel/access.h"

#include <string>

#include "framework/webview_window.h"
#include "manifest/access_check.h"
#include "platform/url/url.h"

namespace framework {

bool is_local_page_origin(std::string_view origin) noexcept {
  // The size test leaves no room between scheme and host, so an origin with a port does not count
  // as local.
  constexpr std::string_view kHost = "://localhost";
  return origin.size() == kLocalScheme.size() + kHost.size() && origin.starts_with(kLocalScheme) &&
         origin.ends_with(kHost);
}

bool address_has_origin(std::string_view address, std::string_view origin) {
  auto url = platform::url_parse(address);
  if (!url || !url->host || url->host->empty()) return false;
  // Serialised by hand: the URL standard gives schemes it does not know
  // (such as the local-page scheme) an opaque origin, the engine a tuple one.
  std::string own = url->scheme + "://" + *url->host;
  if (url->port) own += ":" + std::to_string(*url->port);
  return own == origin;
}

IpcRoute ipc_handle_message(std::string_view key, std::string_view origin,
                            std::string_view window_label, std::string_view webview_label,
                            const AccessCheck& check, HasPlugin has_plugin) {
  const CallingPage page{
      .is_local = is_local_page_origin(origin),
      .origin = origin,
      .window_label = window_label,
      .webview_label = webview_label,
  };
  if (!check || !check(key, page)) {
    return RouteRefused{manifest::command_not_allowed_text(key)};
  }
  constexpr std::string_view kPluginPrefix = "plugin:";
  if (!key.starts_with(kPluginPrefix)) return RouteToHandler{};
  std::string_view rest = key.substr(kPluginPrefix.size());
  // Splits at the first bar: "plugin:fs|read" gives "fs" and "read", "plugin:fs" gives "fs" and an
  // empty command. Both are views into `key`, which must outlive the route.
  const auto bar = rest.find('|');
  const std::string_view plugin = rest.substr(0, bar);
  const std::string_view command = bar == std::string_view::npos ? "" : rest.substr(bar + 1);
  if (has_plugin == nullptr || !has_plugin(plugin))
    return RouteRefused{plugin_not_found_text(plugin)};
  return RouteToPlugin{plugin, command};
}

}  // namespace framework
