/*
 * Builds the GTK application, runs its main loop and takes it down again. app_run checks the
 * options, fills an App on the heap, then makes the web context and the loop; an idle source calls
 * the setup hook once the loop turns. Windows join through app_add_window and leave through
 * app_remove_window, which ends the run when the last one goes. app_exit records the code and
 * quits the loop, and other threads reach it through event_loop_send. g_running_app is set only
 * around the loop, so queued tasks test it before they touch the App.
 */
#include "framework/app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "framework/app_internal.h"
#include "framework/channel/invoke_channel.h"
#include "framework/compat.h"
#include "framework/local_scheme.h"
#include "framework/main_thread.h"
#include "framework/web_extension_dir.h"
#include "framework/webview_window_internal.h"

namespace framework {
namespace {

// The application of the running event loop; only the main thread reads it.
App* g_running_app = nullptr;

// The name is joined to the user's data and cache folders, so "..", "a/b" or an empty name would
// lead to another folder. The explicit length 2 makes the search include the NUL byte, which would
// otherwise end the set.
[[nodiscard]] bool is_single_path_component(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

[[nodiscard]] std::expected<GObjectPtr<GdkPixbuf>, std::string> make_icon(const WindowIcon& icon) {
  // Widening the width first keeps the product from wrapping at 32 bits. A 16 x 16 icon needs
  // exactly 1024 bytes. The limit of 4096 also keeps the casts to int below in range.
  const std::size_t expected_size = std::size_t{icon.width} * icon.height * 4;
  if (icon.width == 0 || icon.height == 0 || icon.width > 4096 || icon.height > 4096 ||
      icon.rgba.size() != expected_size) {
    return std::unexpected("the default window icon is not width * height RGBA pixels");
  }
  // g_bytes_new copies the pixels, so the pixbuf does not depend on the icon's vector afterwards.
  GBytesPtr bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  // GdkPixbuf keeps straight (not premultiplied) alpha, as the icon does.
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
      static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
  if (!pixbuf) return std::unexpected("the default window icon cannot be made");
  return pixbuf;
}

[[nodiscard]] std::expected<GObjectPtr<WebKitWebContext>, std::string> make_web_context(
    const App& app) {
  GCharPtr data_dir(
      g_build_filename(g_get_user_data_dir(), app.options.identifier.c_str(), nullptr));
  GCharPtr cache_dir(
      g_build_filename(g_get_user_cache_dir(), app.options.identifier.c_str(), nullptr));
  GObjectPtr<WebKitWebsiteDataManager> manager(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_dir.get(),
                   "base-cache-directory", cache_dir.get(), nullptr)));
  if (!manager) return std::unexpected("the website data manager cannot be made");
  // Without persistent storage cookies live in memory only: a restarted or
  // second process would start without the site's session.
  if (g_mkdir_with_parents(data_dir.get(), 0700) != 0) {
    // An existing folder counts as success, so this is reached only when the folder can be neither
    // found nor made.
    return std::unexpected(std::string("cannot create the data folder ") + data_dir.get());
  }
  GCharPtr cookie_file(g_build_filename(data_dir.get(), "cookies.sqlite", nullptr));
  webkit_cookie_manager_set_persistent_storage(
      webkit_website_data_manager_get_cookie_manager(manager.get()), cookie_file.get(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  GObjectPtr<WebKitWebContext> context(
      webkit_web_context_new_with_website_data_manager(manager.get()));
  if (!context) return std::unexpected("the web context cannot be made");
  // The lookup is passed by address: app.options must already be in its final place when this
  // function is called.
  register_local_scheme(context.get(), &app.options.asset_lookup);
  // Pages reach commands only through the extension; without it they would
  // load without a channel, so the application does not start.
  auto extension_dir = find_web_extension_dir();
  if (!extension_dir) return std::unexpected(extension_dir.error());
  setup_web_extension(context.get(), *extension_dir, app.options.invoke_key,
                      app.options.global_scripts);
  return context;
}

gboolean on_setup_idle(gpointer user_data) noexcept {
  auto& app = *static_cast<App*>(user_data);
  // Returning G_SOURCE_REMOVE makes GLib drop this source, so the handle gives up the id first and
  // does not remove it a second time.
  app.setup_source.release();
  if (app.options.setup) {
    auto result = app.options.setup(app);
    if (!result) {
      std::fprintf(stderr, "Failed to setup app: %s\n", result.error().c_str());
      // The process ends here without unwinding, so app_run does not return and no destructor
      // runs.
      std::abort();
    }
  }
  return G_SOURCE_REMOVE;
}

// Runs at the end of the loop, from app_exit_cleanup and from the destructor. A repeated call
// finds the list empty and does nothing.
void destroy_all_windows(App& app) {
  // Destroying a window removes it from the list; work on a copy of the
  // pointers, newest first.
  std::vector<GtkWindow*> windows;
  for (const auto& w : app.windows) windows.push_back(w->window);
  std::ranges::reverse(windows);
  for (GtkWindow* w : windows) gtk_widget_destroy(GTK_WIDGET(w));
}

}  // namespace

App::~App() {
  // Windows go before the web context they were made with.
  destroy_all_windows(*this);
}

std::expected<int, std::string> app_run(AppOptions options) {
  if (g_running_app != nullptr) return std::unexpected("the application is already running");
  if (!is_single_path_component(options.identifier)) {
    return std::unexpected("the identifier must be a non-empty folder name");
  }
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected("cannot open the display");

  auto app = std::make_unique<App>();
  // Done before make_web_context, which hands out a pointer into these options.
  app->options = std::move(options);
  for (auto name : kCorePlugins) app->plugins.emplace_back(name);
  if (app->options.default_window_icon) {
    auto icon = make_icon(*app->options.default_window_icon);
    if (!icon) return std::unexpected(icon.error());
    app->default_icon = std::move(*icon);
    gtk_window_set_default_icon(app->default_icon.get());
  }
  auto context = make_web_context(*app);
  // Failures up to this point return before the loop starts, so the setup hook has not run and no
  // window needs closing.
  if (!context) return std::unexpected(context.error());
  app->web_context = std::move(*context);
  app->loop.reset(g_main_loop_new(nullptr, FALSE));

  int code = 0;
  {
    MainLoopScope scope;
    g_running_app = app.get();
    // Only queued here: the hook runs inside g_main_loop_run, when app_current already gives this
    // App.
    app->setup_source = SourceId(g_idle_add(on_setup_idle, app.get()));
    g_main_loop_run(app->loop.get());
    code = app->exit_code;
    // The windows go while g_running_app is still set, so code that runs during their destruction
    // can still find the application.
    destroy_all_windows(*app);
    // Cleared before the App is destroyed, so that no later caller gets a pointer to a dead
    // object.
    g_running_app = nullptr;
  }
  app.reset();
  return code;
}

App* running_app() noexcept { return g_running_app; }

const std::vector<std::string>& app_plugins(const App& app) { return app.plugins; }

bool app_has_plugin(const App& app, std::string_view name) {
  return std::ranges::find(app.plugins, name) != app.plugins.end();
}

const std::string& app_identifier(const App& app) { return app.options.identifier; }

App* app_current() {
  assert_main_thread();
  return g_running_app;
}

// The list keeps ownership: the pointer is good only until app_remove_window drops that window.
WebviewWindow* app_get_webview_window(App& app, std::string_view label) {
  assert_main_thread();
  for (const auto& w : app.windows) {
    if (w->label == label) return w.get();
  }
  return nullptr;
}

std::vector<std::string> app_window_labels(App& app) {
  assert_main_thread();
  std::vector<std::string> labels;
  for (const auto& w : app.windows) labels.push_back(w->label);
  return labels;
}

StateRegistry& app_state(App& app) { return app.state; }

void app_exit(App& app, int code) {
  assert_main_thread();
  // The first request wins: after app_exit with 3, a later call with 0 changes nothing and app_run
  // still returns 3.
  if (app.exiting) return;
  app.exiting = true;
  app.exit_code = code;
  g_main_loop_quit(app.loop.get());
}

std::expected<void, std::string> event_loop_send(ExitRequest request) {
  // The code is copied into the task, which may run after this function has returned. Success
  // means that the request was queued, not that the loop has ended; the task looks again for a
  // running application.
  const bool queued = run_on_main([code = request.code] {
    if (g_running_app != nullptr) app_exit(*g_running_app, code);
  });
  if (!queued) return std::unexpected("event loop is not running");
  return {};
}

void app_exit_cleanup() {
  (void)run_on_main_and_wait([] {
    // If no exit is under way, removing the last window here also ends the loop, with code 0.
    if (g_running_app != nullptr) destroy_all_windows(*g_running_app);
  });
}

// Takes ownership. Appending keeps the list in creation order, on which app_window_labels and the
// newest-first closing rely.
void app_add_window(App& app, std::unique_ptr<WebviewWindow> window) {
  app.windows.push_back(std::move(window));
}

void app_remove_window(App& app, WebviewWindow& window) {
  // Matches by address, not by label. Erasing destroys the object, so `window` must not be used
  // after this line.
  std::erase_if(app.windows, [&](const auto& w) { return w.get() == &window; });
  // During an exit the windows are closed one by one, and the flag keeps the last of them from
  // asking for another exit.
  if (app.windows.empty() && !app.exiting) app_exit(app, 0);
}

}  // namespace framework
