// The application's insides, for the framework's own files only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app.h"
#include "framework/events.h"
#include "framework/gobject_ptr.h"
#include "framework/state_registry.h"

namespace framework {

struct GMainLoopUnref {
  void operator()(GMainLoop* p) const noexcept { g_main_loop_unref(p); }
};
using GMainLoopPtr = std::unique_ptr<GMainLoop, GMainLoopUnref>;

class App {
 public:
  App() = default;
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  ~App();

  AppOptions options;
  std::vector<std::string> plugins;
  StateRegistry state;
  // One web context for the process: every window shares its network
  // process, cookies and caches.
  GObjectPtr<WebKitWebContext> web_context;
  GObjectPtr<GdkPixbuf> default_icon;
  GMainLoopPtr loop;
  SourceId setup_source;
  // Creation order; a window leaves when GTK destroys it.
  std::vector<std::unique_ptr<WebviewWindow>> windows;
  int exit_code = 0;
  bool exiting = false;
  // Native event listeners by id, with the event each listens to.
  std::map<EventListenerId, std::pair<std::string, EventHandler>> event_listeners;
  EventListenerId next_event_listener = 1;
};

// Main thread only: the application of the running event loop, or nullptr.
[[nodiscard]] App* running_app() noexcept;

// Takes the new window into the registry.
void app_add_window(App& app, std::unique_ptr<WebviewWindow> window);
// Called from the window's "destroy" handler: drops it from the registry and
// ends the loop with code 0 when it was the last one.
void app_remove_window(App& app, WebviewWindow& window);

}  // namespace framework
