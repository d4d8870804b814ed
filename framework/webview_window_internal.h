// A webview window's insides, for the framework's own files only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/gobject_ptr.h"
#include "framework/page_listeners.h"
#include "framework/webview2.h"
#include "framework/webview_window.h"

namespace framework {

// WebKitUserScript is a boxed type with its own reference count, not a
// GObject.
struct UserScriptUnref {
  void operator()(WebKitUserScript* p) const noexcept { webkit_user_script_unref(p); }
};
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptUnref>;

// The engine side of one webview: the view and what the webview2_* calls
// keep on it.
struct PlatformWebview {
  WebKitWebView* view = nullptr;  // owned by its window
  bool builtin_error_page = true;
  std::vector<NavigationCompletedHandler> navigation_completed;
  // The navigation under way: the status of its failure, once load-failed
  // has said so, and the certificate status that came just before it.
  std::optional<int> failure_status;
  std::optional<int> tls_status;
  // The engine shows its own error page as a load of its own, for the
  // failed address; that load is part of the failed navigation, not one
  // more to report.
  std::optional<std::string> engine_error_page_for;
  bool loading_engine_error_page = false;
  // The address the navigation under way started with.
  std::string started_uri;
  // The main frame's committed document and the listeners that its frames'
  // documents were admitted: only those documents are sent an event.
  PageListeners page_listeners;
};

// A centring that waits for the window manager: until the window has left
// full screen and maximised state and has taken the asked size, neither its
// size nor its frame is known.
struct PendingCentre {
  SourceId expiry;  // gives up on a request the manager ignores
};

class WebviewWindow {
 public:
  WebviewWindow() = default;
  WebviewWindow(const WebviewWindow&) = delete;
  WebviewWindow& operator=(const WebviewWindow&) = delete;

  App* app = nullptr;
  std::string label;
  GtkWindow* window = nullptr;  // owned by GTK's list of toplevels
  GObjectPtr<WebKitUserContentManager> content_manager;
  PlatformWebview platform;
  std::vector<WindowEventHandler> event_handlers;
  // The inner size asked of window_set_size, until a configure shows it.
  std::optional<LogicalSize> requested_size;
  std::optional<PendingCentre> pending_centre;
};

// "configure-event" of the window: finishes a pending centring.
gboolean window_on_configure_event(GtkWidget* widget, GdkEventConfigure* event,
                                   WebviewWindow* w) noexcept;

}  // namespace framework
