// Putting the offline page onto the main window's browser control.
#pragma once

#include "framework/webview2.h"
#include "src/main/offline_page.h"

namespace shell {

// Switches the engine's own error page off and shows the offline page after
// every failed top-level navigation of `view` from now on. The texts live as
// long as the view. Every failure is swallowed: at worst the engine's own
// error page shows.
void install_offline_page(framework::PlatformWebview& view, OfflinePageTexts texts);

// What the handler does for one completed navigation.
void show_offline_page(framework::PlatformWebview& view, const OfflinePageTexts& texts,
                       const framework::NavigationResult& result);

}  // namespace shell
