// The access check of the command channel, for one call that passed the
// transport's checks (which drop calls without this run's invoke key):
// local or remote page, the grants, then where the call goes.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "framework/invoke.h"

namespace framework {

// Refused, with the text the page gets; nothing runs.
struct RouteRefused {
  std::string text;
};
// To the named plugin's command.
struct RouteToPlugin {
  std::string_view plugin;
  std::string_view command;
};
// To the application's invoke handler.
struct RouteToHandler {};
using IpcRoute = std::variant<RouteRefused, RouteToPlugin, RouteToHandler>;

// True for an origin of the local-page scheme ("lerimont://localhost").
[[nodiscard]] bool is_local_page_origin(std::string_view origin) noexcept;

// True when `address` (a page's address) has exactly the origin `origin`:
// scheme, host and port. Addresses without a host (about:blank, data:,
// file:) have no origin to match.
[[nodiscard]] bool address_has_origin(std::string_view address, std::string_view origin);

// `key` is the exact text the page called, `origin` the calling frame's.
// There is no channel-data fetch command to exempt: this framework has no
// channels, so every call is checked.
// `has_plugin` is a plain function: the check runs for every call, and a
// function object would be made for each.
using HasPlugin = bool (*)(std::string_view plugin);
[[nodiscard]] IpcRoute ipc_handle_message(std::string_view key, std::string_view origin,
                                          std::string_view window_label,
                                          std::string_view webview_label, const AccessCheck& check,
                                          HasPlugin has_plugin);

}  // namespace framework
