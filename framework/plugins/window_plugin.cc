/*
 * Answers a page's queries about its window, the monitors and the pointer, and toggles maximizing.
 * A call passes through stages: commands that need no window, then the lookup of the calling
 * window, then display_query with that window's scale, then the window's own properties. Each
 * stage passes on what it does not know, and nullopt at the end means an unknown command. GTK and
 * GDK are called directly, so this must run on the main thread.
 */
#include <gtk/gtk.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "framework/app_internal.h"
#include "framework/plugins/plugins.h"
#include "framework/webview_window_internal.h"

namespace framework {
namespace {

using platform::Json;

InvokeResult fail(std::string text) { return std::unexpected(std::move(text)); }

// Sizes and positions go to the page in physical pixels, as the engine's
// devicePixelRatio implies.
Json size_json(int width, int height, int scale) {
  return Json{{"width", width * scale}, {"height", height * scale}};
}
Json position_json(int x, int y, int scale) { return Json{{"x", x * scale}, {"y", y * scale}}; }

Json monitor_json(GdkMonitor* monitor) {
  if (monitor == nullptr) return nullptr;
  // A monitor is reported in its own scale, which can differ from that of the calling window.
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry{};
  GdkRectangle work{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  return Json{
      {"name", model != nullptr ? Json(model) : Json(nullptr)},
      {"size", size_json(geometry.width, geometry.height, scale)},
      {"position", position_json(geometry.x, geometry.y, scale)},
      {"scaleFactor", scale},
      {"workArea",
       {{"size", size_json(work.width, work.height, scale)},
        {"position", position_json(work.x, work.y, scale)}}},
  };
}

GdkWindowState window_state(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // There is no GdkWindow until the widget is realized; an empty state then makes the fullscreen,
  // minimized and always-on-top queries answer false.
  return gdk != nullptr ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
}

// Handles the commands that concern the display rather than one window. Here nullopt means "not
// mine", and window_plugin goes on with its own commands.
PluginResult display_query(std::string_view command, const Json& args, int scale) {
  GdkDisplay* display = gdk_display_get_default();
  if (command == "primary_monitor") {
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    // A display may name no primary monitor, so the first one stands in; if there is none at all,
    // monitor_json turns the null into a JSON null.
    if (primary == nullptr) primary = gdk_display_get_monitor(display, 0);
    return InvokeResult(monitor_json(primary));
  }
  if (command == "available_monitors") {
    Json list = Json::array();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      list.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    }
    return InvokeResult(std::move(list));
  }
  if (command == "monitor_from_point") {
    auto x = platform::json_number(args, "x");
    auto y = platform::json_number(args, "y");
    if (!x || !y) return fail("invalid args: expected numbers `x` and `y`");
    // The page chooses the numbers: a value outside int (or NaN) would make
    // the conversion undefined, and no monitor lies out there anyway.
    const auto to_logical = [scale](double v) -> std::optional<int> {
      // The page sends physical pixels while GDK's geometry is logical, so the calling window's
      // scale is divided out: 3000 at scale 2 becomes 1500.
      const double logical = std::trunc(v / scale);
      // Written as a negated range test because NaN fails both comparisons and so is rejected too;
      // testing for "below or above" would let it through.
      if (!(logical >= std::numeric_limits<int>::min() &&
            logical <= std::numeric_limits<int>::max())) {
        return std::nullopt;
      }
      return static_cast<int>(logical);
    };
    const auto lx_or = to_logical(*x);
    const auto ly_or = to_logical(*y);
    // A number out of range gets the same null as a point that no monitor covers, not an error.
    if (!lx_or || !ly_or) return InvokeResult(nullptr);
    const int lx = *lx_or;
    const int ly = *ly_or;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      GdkMonitor* monitor = gdk_display_get_monitor(display, i);
      GdkRectangle g{};
      gdk_monitor_get_geometry(monitor, &g);
      // The right and bottom edges are excluded, so neighbours don't share a point: with monitors
      // 1920 wide at x 0 and x 1920, the point 1920 belongs to the second.
      if (lx >= g.x && lx < g.x + g.width && ly >= g.y && ly < g.y + g.height) {
        return InvokeResult(monitor_json(monitor));
      }
    }
    return InvokeResult(nullptr);
  }
  if (command == "cursor_position") {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    if (pointer == nullptr) return fail("no pointer device");
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // GDK gives the pointer in logical pixels; the calling window's scale is applied, matching
    // what monitor_from_point divides by.
    return InvokeResult(position_json(x, y, scale));
  }
  return std::nullopt;
}

}  // namespace

PluginResult window_plugin(App& app, std::string_view command, const Json& args,
                           std::string_view label) {
  // Answered before the lookup below, so it works even if the caller's label has no window.
  if (command == "get_all_windows") return InvokeResult(Json(app_window_labels(app)));
  // These name things of other platforms' window systems.
  if (command == "activity_name" || command == "scene_identifier") {
    return fail("plugin:window|" + std::string(command) + " is not available on this platform");
  }
  // Every other query is about the calling window, whichever label the
  // page names.
  WebviewWindow* w = app_get_webview_window(app, label);
  if (w == nullptr) return fail("window not found");
  GtkWindow* window = w->window;
  GtkWidget* widget = GTK_WIDGET(window);
  const int scale = gtk_widget_get_scale_factor(widget);
  // Has to come after the lookup, since the scale is taken from the window. An error from it is
  // also an answer and ends the call here; only nullopt goes on.
  if (auto display = display_query(command, args, scale)) return display;
  const GdkWindowState state = window_state(window);
  if (command == "inner_size") {
    GtkAllocation a{};
    // The inner size is that of the webview, not of the toplevel, so a title bar drawn by GTK is
    // not counted.
    gtk_widget_get_allocation(GTK_WIDGET(w->platform.view), &a);
    return InvokeResult(size_json(a.width, a.height, scale));
  }
  if (command == "outer_size" || command == "outer_position") {
    GdkWindow* gdk = gtk_widget_get_window(widget);
    GdkRectangle frame{};
    // The frame extents include the window manager's decorations where it reports them. Before the
    // window is realized the rectangle stays zero, and so does the answer.
    if (gdk != nullptr) gdk_window_get_frame_extents(gdk, &frame);
    if (command == "outer_size") return InvokeResult(size_json(frame.width, frame.height, scale));
    return InvokeResult(position_json(frame.x, frame.y, scale));
  }
  if (command == "inner_position") {
    int x = 0;
    int y = 0;
    // Asks for the webview's origin on the screen, unlike webview_position, which is relative to
    // the window. It stays 0, 0 until the view is realized.
    if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->platform.view))) {
      gdk_window_get_origin(gdk, &x, &y);
    }
    return InvokeResult(position_json(x, y, scale));
  }
  if (command == "current_monitor") {
    GdkWindow* gdk = gtk_widget_get_window(widget);
    // An unrealized window is on no monitor yet, so the page gets null.
    if (gdk == nullptr) return InvokeResult(nullptr);
    return InvokeResult(
        monitor_json(gdk_display_get_monitor_at_window(gtk_widget_get_display(widget), gdk)));
  }
  if (command == "scale_factor") return InvokeResult(scale);
  if (command == "title") {
    const char* title = gtk_window_get_title(window);
    // GTK returns null for a window without a title; the page gets an empty string, so the answer
    // is a string either way.
    return InvokeResult(std::string(title != nullptr ? title : ""));
  }
  if (command == "theme") {
    gboolean dark = FALSE;
    // This is a preference of the whole application, so windows share one answer. GObject writes a
    // gboolean through the pointer, which is why the variable is not a bool.
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return InvokeResult(dark ? "dark" : "light");
  }
  // The comparison makes a bool, so the page receives true or false and not the flag's number; the
  // `!= FALSE` tests below do the same for gboolean.
  if (command == "is_fullscreen") return InvokeResult((state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
  if (command == "is_minimized") return InvokeResult((state & GDK_WINDOW_STATE_ICONIFIED) != 0);
  if (command == "is_always_on_top") return InvokeResult((state & GDK_WINDOW_STATE_ABOVE) != 0);
  if (command == "is_maximized") return InvokeResult(gtk_window_is_maximized(window) != FALSE);
  if (command == "is_focused") return InvokeResult(gtk_window_has_toplevel_focus(window) != FALSE);
  if (command == "is_decorated") return InvokeResult(gtk_window_get_decorated(window) != FALSE);
  // GTK has no separate setting for maximizing, so both queries follow the resizable flag.
  if (command == "is_resizable" || command == "is_maximizable") {
    return InvokeResult(gtk_window_get_resizable(window) != FALSE);
  }
  if (command == "is_minimizable") return InvokeResult(true);
  if (command == "is_closable") return InvokeResult(gtk_window_get_deletable(window) != FALSE);
  if (command == "is_visible") return InvokeResult(gtk_widget_get_visible(widget) != FALSE);
  if (command == "is_enabled") return InvokeResult(gtk_widget_get_sensitive(widget) != FALSE);
  if (command == "internal_toggle_maximize") {
    // A window of fixed size is left alone, and the page still gets null. Maximizing is a request
    // to the window manager, so the reply does not say that it has happened.
    if (gtk_window_get_resizable(window)) {
      if (gtk_window_is_maximized(window)) {
        gtk_window_unmaximize(window);
      } else {
        gtk_window_maximize(window);
      }
    }
    return InvokeResult(nullptr);
  }
  return std::nullopt;
}

}  // namespace framework
