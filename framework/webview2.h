// The browser-control calls that the offline page needs, on one window's
// webview: switch the engine's own error page off, learn how each top-level
// navigation ended, and show an HTML text as the page. The status numbers
// are the web error statuses of framework/web_error_status.h.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace framework {

struct PlatformWebview;

// How one top-level navigation ended. An HTTP error answer (404, 500) is a
// successful navigation: the server's page shows.
struct NavigationResult {
  bool is_success = false;
  int web_error_status = 0;  // 0 on success
};
using NavigationCompletedHandler = std::function<void(const NavigationResult&)>;

// A failed load of the main frame shows nothing of the engine's own.
[[nodiscard]] std::expected<void, std::string> webview2_disable_builtin_error_page(
    PlatformWebview& view);
// handler is called once for every completed top-level navigation, on the
// main thread, and lives as long as the webview; view lives as long too, so
// the handler may keep a reference to it.
[[nodiscard]] std::expected<void, std::string> webview2_add_navigation_completed(
    PlatformWebview& view, NavigationCompletedHandler handler);
// Shows html as the page, with an opaque origin as a page shown from a
// string has: it can call no command and sees no site's cookies.
[[nodiscard]] std::expected<void, std::string> webview2_navigate_to_string(PlatformWebview& view,
                                                                           std::string_view html);

}  // namespace framework
