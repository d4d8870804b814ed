// The application: one GTK event loop on the main thread, the registry of
// webview windows by label, type-keyed managed state and the core plugins.
// GTK-free, so that the shell's own code can include it.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/invoke.h"
#include "framework/main_thread.h"
#include "framework/state_registry.h"

namespace framework {

class App;
class WebviewWindow;

// A picture given as straight-alpha RGBA bytes, rows from the top.
struct WindowIcon {
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Answers a request of the local-page scheme: the path ("/index.html"; "/"
// is asked as "/index.html") to the file's bytes, or nullopt when there is no
// such file. Called on the main thread.
using AssetLookup = std::function<std::optional<std::string>(std::string_view path)>;

// Runs once on the main thread when the event loop stands, before any window
// exists. A failure ends the process: "Failed to setup app: " and the error.
using SetupHook = std::function<std::expected<void, std::string>(App&)>;

struct AppOptions {
  // Names the data folders: $XDG_DATA_HOME/<identifier> and
  // $XDG_CACHE_HOME/<identifier>. Must be a single path component.
  std::string identifier;
  // Every window without an icon of its own shows it.
  std::optional<WindowIcon> default_window_icon;
  AssetLookup asset_lookup;
  // Run in every page and every frame before any of its own scripts (and
  // before the windows' init scripts), each as the body of a function whose
  // one parameter `channel` is the frame's native transport:
  // channel.invoke(cmd, args) gives a promise of the call's answer, and
  // channel.events(deliver) names the function that the main frame's events
  // are given to, deliver(name, payload).
  std::vector<std::string> global_scripts;
  SetupHook setup;
  // What the app plugin answers for the application's name and version.
  std::string name;
  std::string version;
  // The command channel. The invoke key is this run's secret between the
  // framework and its web process extension, which puts it on every call;
  // it never reaches a page. Without a key, an access check and a handler,
  // pages can call nothing.
  std::string invoke_key;
  AccessCheck access_check;
  InvokeHandler invoke_handler;
};

// The core plugins, registered in this order under the names that their
// commands' keys carry ("plugin:window|inner_size"); there is no tray.
inline constexpr std::array<std::string_view, 9> kCorePlugins = {
    "path", "event", "window", "webview", "app", "resources", "image", "menu", "channel",
};

// Builds the application and runs its event loop on the calling thread (the
// main thread) until it ends; returns the exit code: 0 when the last window
// has closed, else the code asked for with app_exit or event_loop_send. Fails
// without running when the application cannot be built (no display, a bad
// identifier or icon). One application per process.
[[nodiscard]] std::expected<int, std::string> app_run(AppOptions options);

// The names of the registered plugins, in registration order.
[[nodiscard]] const std::vector<std::string>& app_plugins(const App& app);
[[nodiscard]] bool app_has_plugin(const App& app, std::string_view name);

[[nodiscard]] const std::string& app_identifier(const App& app);

// Main thread only. The application whose event loop is running, or
// nullptr before and after its run.
[[nodiscard]] App* app_current();

// Main thread only. The window registered under label, or nullptr.
[[nodiscard]] WebviewWindow* app_get_webview_window(App& app, std::string_view label);
// Main thread only. The labels of all open windows, in creation order.
[[nodiscard]] std::vector<std::string> app_window_labels(App& app);

// From any thread: runs fn with the open window `label` of the running
// application on the main thread, waits for it and gives its result. Fails,
// without running fn, when no such window is open or no event loop runs.
// Workers hold labels, not window pointers, and come through here.
template <typename F>
[[nodiscard]] auto with_webview_window(std::string label, F&& fn)
    -> std::expected<std::invoke_result_t<F&, WebviewWindow&>, std::string> {
  using R = std::invoke_result_t<F&, WebviewWindow&>;
  std::expected<R, std::string> out = std::unexpected("event loop is not running");
  auto ran = run_on_main_and_wait([&] {
    App* app = app_current();
    WebviewWindow* window = app != nullptr ? app_get_webview_window(*app, label) : nullptr;
    if (window == nullptr) {
      out = std::unexpected("no window with label `" + label + "`");
    } else if constexpr (std::is_void_v<R>) {
      fn(*window);
      out = {};
    } else {
      out = fn(*window);
    }
  });
  if (!ran) return std::unexpected(std::move(ran.error()));
  return out;
}

// Managed state, safe from any thread while the application lives.
[[nodiscard]] StateRegistry& app_state(App& app);
// Registers value unless a value of type T is already managed; returns
// whether it did.
template <typename T>
bool state_manage(App& app, T value) {
  return app_state(app).manage<T>(std::move(value));
}
template <typename T, typename... Args>
bool state_manage_emplace(App& app, Args&&... args) {
  return app_state(app).emplace<T>(std::forward<Args>(args)...);
}
// The managed value of type T, or nullptr when none is managed.
template <typename T>
[[nodiscard]] T* state_get(App& app) {
  return app_state(app).get<T>();
}

// Main thread only. Ends the event loop with code: every window is closed
// and app_run returns code.
void app_exit(App& app, int code);

// An exit request for the event loop.
struct ExitRequest {
  int code = 0;
};

// From any thread: asks the running event loop to exit with the request's
// code. Fails with "event loop is not running" when there is no loop to ask.
[[nodiscard]] std::expected<void, std::string> event_loop_send(ExitRequest request);

// From any thread: closes every window of a running application and waits
// for that. When no event loop runs any more, the end of app_run has already
// cleaned up and there is nothing left to do.
void app_exit_cleanup();

}  // namespace framework
