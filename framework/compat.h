// The one place that knows which GTK, GLib and WebKitGTK versions we build
// against. Other files use what is checked here instead of version tests.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static_assert(GTK_MAJOR_VERSION == 3, "the framework is written for GTK 3");

// Status codes on custom scheme answers (WebKitURISchemeResponse) and the
// website data manager's own cookie manager and TLS policy need 2.40, the
// oldest WebKitGTK 4.1 that Debian ships.
static_assert(WEBKIT_CHECK_VERSION(2, 40, 0), "WebKitGTK 2.40 or newer is required");
