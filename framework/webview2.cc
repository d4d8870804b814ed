#include "framework/webview2.h"

#include <string>
#include <utility>

#include "framework/main_thread.h"
#include "framework/webview_window_internal.h"

namespace framework {

std::expected<void, std::string> webview2_disable_builtin_error_page(PlatformWebview& view) {
  assert_main_thread();
  view.builtin_error_page = false;
  return {};
}

std::expected<void, std::string> webview2_add_navigation_completed(
    PlatformWebview& view, NavigationCompletedHandler handler) {
  assert_main_thread();
  if (!handler) return std::unexpected("no handler");
  view.navigation_completed.push_back(std::move(handler));
  return {};
}

std::expected<void, std::string> webview2_navigate_to_string(PlatformWebview& view,
                                                             std::string_view html) {
  assert_main_thread();
  const std::string text(html);
  // No base address: the page gets an opaque origin, like a page shown from
  // a string, and so no site's cookies and no command channel.
  webkit_web_view_load_alternate_html(view.view, text.c_str(), "about:blank", nullptr);
  return {};
}

}  // namespace framework
