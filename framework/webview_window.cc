#include "framework/webview_window.h"

#include <memory>
#include <string>
#include <utility>

#include "framework/app_internal.h"
#include "framework/channel/invoke_channel.h"
#include "framework/compat.h"
#include "framework/main_thread.h"
#include "framework/web_error_status.h"
#include "framework/webview_window_internal.h"
#include "platform/url/url.h"

namespace framework {
namespace {

[[nodiscard]] bool is_valid_label(std::string_view label) {
  if (label.empty()) return false;
  for (char c : label) {
    const bool ok = g_ascii_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The address as the engine gets it: the URL Standard's serialisation,
// which the engine's own parser reads back as the same URL. (GLib's stricter
// URI grammar refuses addresses the engine loads, such as one with a lone
// "%" in its path, query or fragment.)
[[nodiscard]] std::expected<std::string, std::string> loadable_address(std::string_view text) {
  auto url = platform::url_parse(text);
  if (!url) return std::unexpected("`" + std::string(text) + "` is not an absolute URL");
  return url->href();
}

[[nodiscard]] std::string address_of(const WebviewUrl& url) {
  if (const auto* external = std::get_if<ExternalUrl>(&url)) return external->href;
  return local_page_address(std::get<AppPath>(url).path);
}

void emit(WebviewWindow& w, WindowEventKind kind) {
  // A handler may add another handler; iterate over a copy.
  const auto handlers = w.event_handlers;
  for (const auto& handler : handlers) handler(WindowEvent{kind});
}

gboolean on_focus_in_event(GtkWidget*, GdkEvent*, WebviewWindow* w) noexcept {
  emit(*w, WindowEventKind::Focused);
  return FALSE;
}

gboolean on_focus_out_event(GtkWidget*, GdkEvent*, WebviewWindow* w) noexcept {
  emit(*w, WindowEventKind::Unfocused);
  return FALSE;
}

void on_destroy(GtkWidget* widget, WebviewWindow* w) noexcept {
  emit(*w, WindowEventKind::Destroyed);
  // The webview outlives this handler for a moment; nothing of ours may be
  // reached from its signals once the record below is gone.
  g_signal_handlers_disconnect_by_data(w->platform.view, &w->platform);
  g_signal_handlers_disconnect_by_data(widget, w);
  app_remove_window(*w->app, *w);  // deletes w
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, PlatformWebview* p) noexcept {
  if (event == WEBKIT_LOAD_STARTED) {
    p->failure_status.reset();
    p->tls_status.reset();
    const char* uri = webkit_web_view_get_uri(view);
    p->loading_engine_error_page =
        p->engine_error_page_for && uri != nullptr && *p->engine_error_page_for == uri;
    p->engine_error_page_for.reset();
    p->started_uri = uri != nullptr ? uri : "";
    return;
  }
  if (event == WEBKIT_LOAD_COMMITTED) {
    const char* uri = webkit_web_view_get_uri(view);
    page_listeners_commit(p->page_listeners, uri != nullptr ? uri : "");
    // A load to a port the engine refuses (a well-known port of another
    // protocol) ends in an empty page without any load-failed.
    if (!p->failure_status && uri != nullptr && std::string_view(uri) == "about:blank" &&
        p->started_uri != "about:blank") {
      p->failure_status = kWebErrorCannotConnect;
    }
    return;
  }
  if (event != WEBKIT_LOAD_FINISHED) return;
  if (std::exchange(p->loading_engine_error_page, false)) return;
  // FINISHED follows a failure too: report the navigation once, with the
  // failure that load-failed recorded.
  NavigationResult result{.is_success = true, .web_error_status = 0};
  if (p->failure_status) result = {.is_success = false, .web_error_status = *p->failure_status};
  p->failure_status.reset();
  p->tls_status.reset();
  const auto handlers = p->navigation_completed;
  for (const auto& handler : handlers) handler(result);
}

// The failures for which the engine shows no error page of its own.
[[nodiscard]] bool engine_shows_no_page(const GError* error) noexcept {
  return error == nullptr ||
         g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR,
                         WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
         g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD);
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error,
                        PlatformWebview* p) noexcept {
  int status = kWebErrorUnknown;
  if (p->tls_status) {
    status = *p->tls_status;
  } else if (error != nullptr) {
    status = web_error_status_from_error(*error);
  }
  p->failure_status = status;
  if (!p->builtin_error_page) return TRUE;
  if (!engine_shows_no_page(error) && failing_uri != nullptr)
    p->engine_error_page_for = failing_uri;
  return FALSE;
}

gboolean on_load_failed_with_tls_errors(WebKitWebView*, gchar*, GTlsCertificate*,
                                        GTlsCertificateFlags errors, PlatformWebview* p) noexcept {
  // Only this signal knows what was wrong with the certificate; load-failed
  // follows (we return FALSE) and reports it.
  p->tls_status = web_error_status_from_tls_flags(errors);
  return FALSE;
}

struct ClearRequest {
  ClearDone done;
};

void on_clear_finished(GObject* source, GAsyncResult* result, gpointer user_data) noexcept {
  std::unique_ptr<ClearRequest> request(static_cast<ClearRequest*>(user_data));
  GError* raw_error = nullptr;
  const gboolean ok = webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source),
                                                               result, &raw_error);
  GErrorPtr error(raw_error);
  if (!request->done) return;
  if (ok) {
    request->done({});
  } else {
    request->done(std::unexpected(error ? error->message : "clearing website data failed"));
  }
}

}  // namespace

std::string local_page_address(std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  std::string address(kLocalScheme);
  address += "://localhost/";
  address += path;
  return address;
}

WebviewWindowBuilder webview_window_builder_new(App& app, std::string label, WebviewUrl url) {
  WebviewWindowBuilder b;
  b.app = &app;
  b.label = std::move(label);
  b.url = std::move(url);
  return b;
}

WebviewWindowBuilder& window_builder_title(WebviewWindowBuilder& b, std::string title) {
  b.title = std::move(title);
  return b;
}

WebviewWindowBuilder& window_builder_inner_size(WebviewWindowBuilder& b, int width, int height) {
  b.inner_size = LogicalSize{width, height};
  return b;
}

WebviewWindowBuilder& window_builder_min_inner_size(WebviewWindowBuilder& b, int width,
                                                    int height) {
  b.min_inner_size = LogicalSize{width, height};
  return b;
}

WebviewWindowBuilder& window_builder_maximized(WebviewWindowBuilder& b, bool maximized) {
  b.maximized = maximized;
  return b;
}

WebviewWindowBuilder& window_builder_visible(WebviewWindowBuilder& b, bool visible) {
  b.visible = visible;
  return b;
}

WebviewWindowBuilder& window_builder_focused(WebviewWindowBuilder& b, bool focus) {
  b.focus = focus;
  return b;
}

WebviewWindowBuilder& webview_builder_disable_drag_drop_handler(WebviewWindowBuilder& b) {
  b.drag_drop_handler = false;
  return b;
}

WebviewWindowBuilder& webview_builder_add_init_script(WebviewWindowBuilder& b, std::string script) {
  b.init_scripts.push_back(std::move(script));
  return b;
}

std::expected<WebviewWindow*, std::string> webview_window_build(WebviewWindowBuilder builder) {
  assert_main_thread();
  if (builder.app == nullptr) return std::unexpected("the window has no application");
  App& app = *builder.app;
  if (!is_valid_label(builder.label)) {
    return std::unexpected("window label `" + builder.label +
                           "` is not made of letters, digits, `-`, `/`, `:` and `_`");
  }
  if (app_get_webview_window(app, builder.label) != nullptr) {
    return std::unexpected("a window with label `" + builder.label + "` already exists");
  }
  const auto address = loadable_address(address_of(builder.url));
  if (!address) return std::unexpected(address.error());
  for (const auto* size : {&builder.inner_size, &builder.min_inner_size}) {
    if (*size && ((*size)->width <= 0 || (*size)->height <= 0)) {
      return std::unexpected("a window size must be positive");
    }
  }

  auto w = std::make_unique<WebviewWindow>();
  w->app = &app;
  w->label = builder.label;
  w->content_manager.reset(webkit_user_content_manager_new());
  // The global scripts are run by the web process extension, in every
  // frame before any other script: the init scripts may use what they define.
  for (const auto& script : builder.init_scripts) {
    UserScriptPtr user_script(
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(w->content_manager.get(), user_script.get());
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  w->window = GTK_WINDOW(window);
  gtk_window_set_title(w->window, builder.title.c_str());
  if (builder.inner_size) {
    gtk_window_set_default_size(w->window, builder.inner_size->width, builder.inner_size->height);
  }
  gtk_window_set_focus_on_map(w->window, builder.focus ? TRUE : FALSE);

  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context.get(),
                                   "user-content-manager", w->content_manager.get(), nullptr));
  w->platform.view = view;
  // A page's channel and its event listeners belong to the document they
  // were set up for, which the engine announces as it starts. A document
  // the engine kept on leaving and shows again on going back comes without
  // that announcement, and would come back with a channel that answers
  // nothing: going back loads the page anew instead.
  webkit_settings_set_enable_page_cache(webkit_web_view_get_settings(view), FALSE);
  // The minimum applies to the page's area, not to the window frame.
  if (builder.min_inner_size) {
    gtk_widget_set_size_request(GTK_WIDGET(view), builder.min_inner_size->width,
                                builder.min_inner_size->height);
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  if (builder.maximized) gtk_window_maximize(w->window);

  WebviewWindow* raw = w.get();
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), raw);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in_event), raw);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_out_event), raw);
  g_signal_connect(window, "configure-event", G_CALLBACK(window_on_configure_event), raw);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &raw->platform);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), &raw->platform);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_load_failed_with_tls_errors),
                   &raw->platform);
  g_signal_connect(view, "user-message-received", G_CALLBACK(on_user_message_received),
                   &raw->platform);

  app_add_window(app, std::move(w));
  webkit_web_view_load_uri(view, address->c_str());
  if (builder.visible) gtk_widget_show(window);
  return raw;
}

const std::string& window_label(const WebviewWindow& w) { return w.label; }

void window_show(WebviewWindow& w) {
  assert_main_thread();
  gtk_widget_show(GTK_WIDGET(w.window));
}

void window_close(WebviewWindow& w) {
  assert_main_thread();
  gtk_window_close(w.window);
}

std::expected<void, std::string> webview_navigate(WebviewWindow& w, std::string_view url) {
  assert_main_thread();
  const auto address = loadable_address(url);
  if (!address) return std::unexpected(address.error());
  webkit_web_view_load_uri(w.platform.view, address->c_str());
  return {};
}

std::expected<std::string, std::string> webview_current_url(const WebviewWindow& w) {
  assert_main_thread();
  const char* uri = webkit_web_view_get_uri(w.platform.view);
  return std::string(uri != nullptr ? uri : "");
}

std::expected<void, std::string> webview_clear_browsing_data(WebviewWindow& w, ClearDone done) {
  assert_main_thread();
  WebKitWebsiteDataManager* manager =
      webkit_web_context_get_website_data_manager(webkit_web_view_get_context(w.platform.view));
  if (manager == nullptr) return std::unexpected("the webview has no website data manager");
  auto request = std::make_unique<ClearRequest>(ClearRequest{std::move(done)});
  // A time span of 0 removes data of every age.
  webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, on_clear_finished,
                                    request.release());
  return {};
}

void window_on_event(WebviewWindow& w, WindowEventHandler handler) {
  assert_main_thread();
  w.event_handlers.push_back(std::move(handler));
}

std::expected<void, std::string> webview_with_platform_handle(
    WebviewWindow& w, const std::function<void(PlatformWebview&)>& fn) {
  assert_main_thread();
  if (w.platform.view == nullptr) return std::unexpected("the window has no webview");
  fn(w.platform);
  return {};
}

}  // namespace framework
