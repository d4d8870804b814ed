// The window operations that act on a window's state, size and frame.
#include <gdk/gdkx.h>

#include <algorithm>

#include "framework/main_thread.h"
#include "framework/webview_window.h"
#include "framework/webview_window_internal.h"

namespace framework {
namespace {

// Long enough for a window manager to act on a state change and a resize,
// short enough that a later move by the user is not undone.
constexpr guint kCentreSettleMs = 2000;

struct FrameExtents {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// What the window manager's frame adds around the page's area now. In full
// screen there is none, and a maximised frame may lack its borders.
FrameExtents frame_extents(GdkWindow* gdk) {
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk, &frame);
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gdk, &x, &y);
  const int width = gdk_window_get_width(gdk);
  const int height = gdk_window_get_height(gdk);
  FrameExtents e{.left = x - frame.x, .top = y - frame.y};
  e.right = frame.width - width - e.left;
  e.bottom = frame.height - height - e.top;
  // A frame the manager has not reported yet reads as none.
  if (e.left < 0 || e.top < 0 || e.right < 0 || e.bottom < 0) return {};
  return e;
}

GdkMonitor* monitor_of(GdkWindow* gdk) {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk != nullptr ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
  if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  return monitor;
}

// The size the window will have: what was asked for, but never below the
// window's minimum, which GTK enforces.
LogicalSize size_to_expect(WebviewWindow& w) {
  LogicalSize size;
  if (w.requested_size) {
    size = *w.requested_size;
  } else {
    gtk_window_get_size(w.window, &size.width, &size.height);
  }
  GtkRequisition minimum{};
  gtk_widget_get_preferred_size(GTK_WIDGET(w.window), &minimum, nullptr);
  size.width = std::max(size.width, minimum.width);
  size.height = std::max(size.height, minimum.height);
  return size;
}

void move_to_centre(WebviewWindow& w, LogicalSize inner) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w.window));
  GdkMonitor* monitor = monitor_of(gdk);
  if (monitor == nullptr) return;
  GdkRectangle work{};
  gdk_monitor_get_workarea(monitor, &work);
  const FrameExtents e = gdk != nullptr ? frame_extents(gdk) : FrameExtents{};
  const int outer_width = inner.width + e.left + e.right;
  const int outer_height = inner.height + e.top + e.bottom;
  // With the default gravity the position is that of the frame's corner.
  gtk_window_move(w.window, work.x + (work.width - outer_width) / 2,
                  work.y + (work.height - outer_height) / 2);
}

bool in_full_screen_or_maximised(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk == nullptr) return false;
  const GdkWindowState state = gdk_window_get_state(gdk);
  return (state & (GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_MAXIMIZED)) != 0;
}

gboolean on_centre_expired(gpointer data) noexcept {
  auto* w = static_cast<WebviewWindow*>(data);
  w->pending_centre->expiry.release();
  w->pending_centre.reset();
  w->requested_size.reset();
  return G_SOURCE_REMOVE;
}

// An X server's time stamp for a focus request: without a recent one, the
// window manager's focus-stealing prevention may ignore it.
guint32 focus_time(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk != nullptr && GDK_IS_X11_WINDOW(gdk)) return gdk_x11_get_server_time(gdk);
  return GDK_CURRENT_TIME;
}

}  // namespace

gboolean window_on_configure_event(GtkWidget*, GdkEventConfigure* event,
                                   WebviewWindow* w) noexcept {
  if (w->requested_size) {
    const LogicalSize expected = size_to_expect(*w);
    if (event->width != expected.width || event->height != expected.height) return FALSE;
    w->requested_size.reset();
  }
  if (!w->pending_centre || in_full_screen_or_maximised(w->window)) return FALSE;
  // Now the size is the one asked for and the frame the normal one: the
  // first move guessed at both.
  w->pending_centre.reset();
  move_to_centre(*w, LogicalSize{event->width, event->height});
  return FALSE;
}

void window_set_focus(WebviewWindow& w) {
  assert_main_thread();
  gtk_window_present_with_time(w.window, focus_time(w.window));
}

void window_maximize(WebviewWindow& w) {
  assert_main_thread();
  gtk_window_maximize(w.window);
}

void window_unmaximize(WebviewWindow& w) {
  assert_main_thread();
  gtk_window_unmaximize(w.window);
}

void window_set_fullscreen(WebviewWindow& w, bool fullscreen) {
  assert_main_thread();
  if (fullscreen) {
    gtk_window_fullscreen(w.window);
  } else {
    gtk_window_unfullscreen(w.window);
  }
}

void window_set_size(WebviewWindow& w, LogicalSize inner) {
  assert_main_thread();
  if (inner.width <= 0 || inner.height <= 0) return;
  // The window holds nothing but the webview: its size is the page's.
  gtk_window_resize(w.window, inner.width, inner.height);
  w.requested_size = inner;
}

void window_center(WebviewWindow& w) {
  assert_main_thread();
  // Right after a state change or resize the window still reports its old
  // size and frame; centring on those would put it in the wrong place. So
  // it moves now by the size it is to have, and once more when the manager
  // has settled it.
  move_to_centre(w, size_to_expect(w));
  w.pending_centre.emplace();
  w.pending_centre->expiry = SourceId(g_timeout_add(kCentreSettleMs, on_centre_expired, &w));
}

void window_set_decorations(WebviewWindow& w, bool decorated) {
  assert_main_thread();
  gtk_window_set_decorated(w.window, decorated ? TRUE : FALSE);
}

}  // namespace framework
