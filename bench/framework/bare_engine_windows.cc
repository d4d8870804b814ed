// The bare engine, for the further-window benchmark to compare against: GTK
// and WebKitGTK alone. It shows URL in a first window; each time that page
// posts an address to the script message handler "open", it opens that
// address in a further window (1280 x 800) with a view of its own on the
// same web context, as the shell opens a further window. It runs until it
// is ended.
//
// Usage: bare_engine_windows URL
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

// Each window has its own content manager, as each of the shell's has.
GtkWidget* open_window(WebKitWebContext* context, WebKitUserContentManager* content,
                       const char* uri) {
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
  gtk_widget_show_all(window);
  return window;
}

void on_open_message(WebKitUserContentManager*, WebKitJavascriptResult* message,
                     WebKitWebContext* context) noexcept {
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  if (!jsc_value_is_string(value)) return;
  char* uri = jsc_value_to_string(value);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  (void)open_window(context, content, uri);
  g_object_unref(content);  // the view holds it
  g_free(uri);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s URL\n", argv[0]);
    return 64;
  }
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  WebKitUserContentManager* opener = webkit_user_content_manager_new();
  g_signal_connect(opener, "script-message-received::open", G_CALLBACK(on_open_message), context);
  webkit_user_content_manager_register_script_message_handler(opener, "open");
  GtkWidget* first = open_window(context, opener, argv[1]);
  gtk_window_maximize(GTK_WINDOW(first));
  g_signal_connect(first, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_main();
  g_object_unref(opener);
  return 0;
}
