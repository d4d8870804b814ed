/*
 * Answers a page's questions about webviews and toggles the developer tools. The list of webviews
 * covers the whole application; the other commands concern the webview of the calling window,
 * which is looked up by label first.
 */
#include <gtk/gtk.h>

#include <string>

#include "framework/app_internal.h"
#include "framework/plugins/plugins.h"
#include "framework/webview_window_internal.h"

namespace framework {
namespace {

using platform::Json;

InvokeResult fail(std::string text) { return std::unexpected(std::move(text)); }

InvokeResult toggle_devtools([[maybe_unused]] WebKitWebView* view) {
#ifdef ORVEL_DEVTOOLS
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // The inspector needs this setting, so it is switched on before showing; it stays on after the
  // inspector is closed.
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  // The inspector has a view of its own only while it is open, which makes this the test for which
  // way to toggle.
  if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  return InvokeResult(nullptr);
#else
  return fail("the developer tools are not available in this build");
#endif
}

}  // namespace

PluginResult webview_plugin(App& app, std::string_view command, const Json&,
                            std::string_view label) {
  if (command == "get_all_webviews") {
    Json list = Json::array();
    // Each window's only webview carries the window's label.
    for (const auto& l : app_window_labels(app)) {
      list.push_back(Json{{"label", l}, {"windowLabel", l}});
    }
    return InvokeResult(std::move(list));
  }
  WebviewWindow* w = app_get_webview_window(app, label);
  // The lookup comes before the command is compared, so without a window even an unknown command
  // gets this error.
  if (w == nullptr) return fail("webview not found");
  GtkWidget* view = GTK_WIDGET(w->platform.view);
  const int scale = gtk_widget_get_scale_factor(view);
  GtkAllocation a{};
  gtk_widget_get_allocation(view, &a);
  if (command == "webview_size") {
    // GTK allocates in logical pixels: 800 by 600 at scale 2 is reported as 1600 by 1200.
    return InvokeResult(Json{{"width", a.width * scale}, {"height", a.height * scale}});
  }
  if (command == "webview_position") {
    // Relative to the window's content area, which the webview fills.
    return InvokeResult(Json{{"x", a.x * scale}, {"y", a.y * scale}});
  }
  if (command == "internal_toggle_devtools") return toggle_devtools(w->platform.view);
  return std::nullopt;
}

}  // namespace framework
