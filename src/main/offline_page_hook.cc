#include "src/main/offline_page_hook.h"

#include <utility>

namespace shell {

void install_offline_page(framework::PlatformWebview& view, OfflinePageTexts texts) {
  // With the switch left on, the engine's page stays underneath ours.
  (void)framework::webview2_disable_builtin_error_page(view);
  // The handler lives inside the view's own record, so the view it points to
  // outlives every call.
  (void)framework::webview2_add_navigation_completed(
      view, [&view, texts = std::move(texts)](const framework::NavigationResult& result) {
        show_offline_page(view, texts, result);
      });
}

void show_offline_page(framework::PlatformWebview& view, const OfflinePageTexts& texts,
                       const framework::NavigationResult& result) {
  auto page = offline_page_for_navigation(texts, result.is_success, result.web_error_status);
  if (!page) return;
  (void)framework::webview2_navigate_to_string(view, *page);
}

}  // namespace shell
