// Webview windows: a GtkWindow holding one WebKitWebView, both known by the
// same label. GTK-free, so that the shell's own code can include it. The
// builder record may be filled on any thread; everything that touches a
// window runs on the main thread (assert_main_thread), and workers reach a
// window through run_on_main_and_wait with its label.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace framework {

class App;
class WebviewWindow;
struct PlatformWebview;

// An address outside the application: the serialised form of an absolute
// URL that the caller has parsed.
struct ExternalUrl {
  std::string href;
};
// A page of the application's own assets, served through the local-page
// scheme: "index.html", "sub/page.html".
struct AppPath {
  std::string path;
};
using WebviewUrl = std::variant<ExternalUrl, AppPath>;

// The local-page scheme's name, and the address that AppPath{path} opens.
inline constexpr std::string_view kLocalScheme = "lerimont";
[[nodiscard]] std::string local_page_address(std::string_view path);

struct LogicalSize {
  int width = 0;
  int height = 0;
};

// What webview_window_build makes. A plain record: the builder functions
// below fill it and return it for chaining.
struct WebviewWindowBuilder {
  App* app = nullptr;
  std::string label;
  WebviewUrl url;
  std::string title;
  std::optional<LogicalSize> inner_size;
  std::optional<LogicalSize> min_inner_size;
  bool maximized = false;
  bool visible = true;
  bool focus = true;  // takes the keyboard focus when shown
  // The framework never intercepts dropped files itself, so the page's own
  // HTML5 drag and drop always works; the flag records what was asked.
  bool drag_drop_handler = true;
  std::vector<std::string> init_scripts;  // top frame only, document start
};

[[nodiscard]] WebviewWindowBuilder webview_window_builder_new(App& app, std::string label,
                                                              WebviewUrl url);
WebviewWindowBuilder& window_builder_title(WebviewWindowBuilder& b, std::string title);
// Logical units: the scale factor of the screen is applied by GTK.
WebviewWindowBuilder& window_builder_inner_size(WebviewWindowBuilder& b, int width, int height);
WebviewWindowBuilder& window_builder_min_inner_size(WebviewWindowBuilder& b, int width, int height);
WebviewWindowBuilder& window_builder_maximized(WebviewWindowBuilder& b, bool maximized);
WebviewWindowBuilder& window_builder_visible(WebviewWindowBuilder& b, bool visible);
WebviewWindowBuilder& window_builder_focused(WebviewWindowBuilder& b, bool focus);
WebviewWindowBuilder& webview_builder_disable_drag_drop_handler(WebviewWindowBuilder& b);
WebviewWindowBuilder& webview_builder_add_init_script(WebviewWindowBuilder& b, std::string script);

// Creates the window, registers it under its label and starts loading its
// address. Fails when the label is empty or in use, or the address is not an
// absolute URL. The window belongs to the application: it is destroyed when
// it closes, after which its pointer must not be used.
[[nodiscard]] std::expected<WebviewWindow*, std::string> webview_window_build(
    WebviewWindowBuilder builder);

[[nodiscard]] const std::string& window_label(const WebviewWindow& w);
void window_show(WebviewWindow& w);
// Raises the window and asks for the keyboard focus for it.
void window_set_focus(WebviewWindow& w);
// Asks the window to close, as its close button does; it is destroyed and
// leaves the registry.
void window_close(WebviewWindow& w);

// The window's state, size and frame. Each is a request to the window
// manager, which acts on it later (or not at all); GTK reports nothing back.
void window_maximize(WebviewWindow& w);
void window_unmaximize(WebviewWindow& w);
void window_set_fullscreen(WebviewWindow& w, bool fullscreen);
// The size of the page's area, logical units; the window's minimum still
// applies.
void window_set_size(WebviewWindow& w, LogicalSize inner);
// Puts the whole window, frame included, in the middle of the work area of
// its monitor, at the size last asked of window_set_size when that has not
// taken effect yet.
void window_center(WebviewWindow& w);
void window_set_decorations(WebviewWindow& w, bool decorated);

// Starts loading url (an absolute URL text).
[[nodiscard]] std::expected<void, std::string> webview_navigate(WebviewWindow& w,
                                                                std::string_view url);
// The address of the page the webview shows or is loading; empty before the
// first load.
[[nodiscard]] std::expected<std::string, std::string> webview_current_url(const WebviewWindow& w);
// Starts removing every kind of website data (cookies, storage, caches) of
// the process's web context; done, when given, is called on the main thread
// once that has finished or failed.
using ClearDone = std::function<void(std::expected<void, std::string>)>;
[[nodiscard]] std::expected<void, std::string> webview_clear_browsing_data(WebviewWindow& w,
                                                                           ClearDone done = {});

enum class WindowEventKind : std::uint8_t {
  Focused,    // the window gained the keyboard focus
  Unfocused,  // the window lost it
  Destroyed,  // the window is going; its pointer is still valid in the handler
};
struct WindowEvent {
  WindowEventKind kind;
};
using WindowEventHandler = std::function<void(const WindowEvent&)>;
// Adds a listener for the window's events; it lives as long as the window.
void window_on_event(WebviewWindow& w, WindowEventHandler handler);

// Runs fn with the engine's own handle of the window's webview (for the
// webview2_* calls of framework/webview2.h) and returns what fn returns.
[[nodiscard]] std::expected<void, std::string> webview_with_platform_handle(
    WebviewWindow& w, const std::function<void(PlatformWebview&)>& fn);

}  // namespace framework
