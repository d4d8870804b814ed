// The bare engine's fastest page-to-native channel, for the command channel
// benchmark to compare against: GTK and WebKitGTK alone, one window on the
// given address, and a script message handler "bench" that answers every
// message in its reply with null. A message {"emit": name, "payload": value}
// is first handed back to the page as an event, the engine's own way: by
// evaluating a script that calls window.__benchDeliver(name, payload). It
// prints nothing and runs until ended.
//
// Usage: bare_engine_channel URL
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

void deliver_event(WebKitWebView* view, JSCValue* message) {
  if (!jsc_value_is_object(message) || !jsc_value_object_has_property(message, "emit")) return;
  char* json = jsc_value_to_json(message, 0);
  if (json == nullptr) return;
  const std::string script =
      std::string("(function(m){window.__benchDeliver(m.emit,m.payload)})(") + json + ")";
  g_free(json);
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer view) noexcept {
  deliver_event(WEBKIT_WEB_VIEW(view), message);
  JSCContext* context = jsc_value_get_context(message);
  JSCValue* null_value = context != nullptr ? jsc_value_new_null(context) : nullptr;
  if (null_value == nullptr) {
    webkit_script_message_reply_return_error_message(reply, "no context");
    return TRUE;
  }
  webkit_script_message_reply_return_value(reply, null_value);
  g_object_unref(null_value);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s URL\n", argv[0]);
    return 64;
  }
  gtk_init(&argc, &argv);
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
  g_signal_connect(manager, "script-message-with-reply-received::bench", G_CALLBACK(on_message),
                   view);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "bench", nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(manager);
  return 0;
}
