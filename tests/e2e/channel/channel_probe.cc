// The shell's channel options around one window "main" on the address given
// as the only argument, with instruments that the real shell lacks, for
// what a page cannot see by itself:
// - the main frame's page can tell this run's invoke key with
//   window.__e2e_is_key(text), which holds the key in a closure only;
// - in every frame, before the interface starts, a script notes each event
//   the native side hands the interface: window.__e2e_delivered() lists
//   their names in this document;
// - window.__e2e_schemes says which of the channel's URI schemes, the old
//   one and the local-page scheme, the web context treats as secure and
//   CORS-enabled (as it must every scheme that carries calls from https
//   pages);
// - calls of kesu_set_options are held unanswered, and the event
//   "e2e/crash" ends the window's web process with them pending, answers
//   them afterwards (from a worker and from the main thread) and then loads
//   the address again with "after=1" added to its query.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/embedded_assets.h"
#include "framework/app.h"
#include "framework/app_internal.h"
#include "framework/events.h"
#include "framework/webview_window.h"
#include "framework/webview_window_internal.h"
#include "framework/worker_pool.h"
#include "manifest/app_context.h"
#include "platform/json/json.h"
#include "src/main/app_options.h"
#include "src/main/invoke_key.h"

namespace {

// A global script before the interface: it wraps the transport's event
// entry point on the interface's way in.
constexpr std::string_view kDeliveryInstrument = R"js(
var delivered = [];
var events = channel.events;
channel.events = function (deliver) {
  return events(function (event, payload) {
    delivered.push(String(event));
    return deliver(event, payload);
  });
};
Object.defineProperty(window, "__e2e_delivered", { value: function () { return delivered.slice(); } });
)js";

// The scheme the channel once used, and the local-page scheme.
platform::Json scheme_facts(WebKitWebContext* context) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  platform::Json facts = platform::Json::object();
  for (const char* scheme : {"lerimont-ipc", "lerimont"}) {
    facts[scheme] = {
        {"secure", webkit_security_manager_uri_scheme_is_secure(security, scheme) != FALSE},
        {"cors", webkit_security_manager_uri_scheme_is_cors_enabled(security, scheme) != FALSE},
    };
  }
  return facts;
}

// Held calls of kesu_set_options; main thread only.
std::vector<framework::InvokeResponder>& held_calls() {
  static std::vector<framework::InvokeResponder> held;
  return held;
}

// Answers half of the held calls from a worker, the rest here.
void answer_held_calls() {
  std::vector<framework::InvokeResponder> held = std::move(held_calls());
  held_calls().clear();
  const std::size_t count = held.size();
  std::vector<framework::InvokeResponder> from_worker(held.begin() + count / 2, held.end());
  held.resize(count / 2);
  (void)framework::async_spawn([from_worker = std::move(from_worker)]() noexcept {
    for (const auto& r : from_worker) r.respond(platform::Json("late"));
  });
  for (const auto& r : held) r.respond(platform::Json("late"));
  std::printf("answered %zu held calls after the web process ended\n", count);
  std::fflush(stdout);
}

struct Crash {
  std::string after_url;
};

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                               gpointer user_data) noexcept {
  const auto& crash = *static_cast<const Crash*>(user_data);
  answer_held_calls();
  webkit_web_view_load_uri(view, crash.after_url.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: channel_probe URL\n");
    return 64;
  }
  const std::string url = argv[1];
  auto context = manifest::build_app_context(assets::embedded_asset_table());
  if (!context) return 70;
  auto key = shell::make_invoke_key();
  if (!key) return 70;
  framework::AppOptions options = shell::make_app_options(std::move(*context), {});
  options.global_scripts.insert(options.global_scripts.begin(), std::string(kDeliveryInstrument));
  const std::string key_script =
      "Object.defineProperty(window, '__e2e_is_key', { value: (function (key) {"
      " return function (text) { return text === key; }; })(" +
      platform::json_write(platform::Json(*key)) + ") });";
  options.invoke_key = std::move(*key);
  options.invoke_handler = [shell_handler =
                                std::move(options.invoke_handler)](framework::Invocation&& call) {
    if (call.name != "kesu_set_options") return shell_handler(std::move(call));
    held_calls().push_back(call.responder);
    return true;
  };
  static const Crash crash{url + (url.find('?') == std::string::npos ? "?" : "&") + "after=1"};
  options.setup = [url, key_script](framework::App& app) -> std::expected<void, std::string> {
    auto b = framework::webview_window_builder_new(app, "main", framework::ExternalUrl{url});
    framework::webview_builder_add_init_script(b, key_script);
    framework::webview_builder_add_init_script(
        b, "Object.defineProperty(window, '__e2e_schemes', { value: " +
               platform::json_write(scheme_facts(app.web_context.get())) + " });");
    auto built = framework::webview_window_build(std::move(b));
    if (!built) return std::unexpected(built.error());
    WebKitWebView* view = nullptr;
    (void)framework::webview_with_platform_handle(
        **built, [&view](framework::PlatformWebview& p) { view = p.view; });
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                     const_cast<Crash*>(&crash));
    auto listening =
        framework::event_listen(app, "e2e/crash", [view](std::string_view, const platform::Json&) {
          // From the event loop, as a real crash would be noticed.
          g_idle_add(
              [](gpointer v) noexcept -> gboolean {
                std::printf("ending the web process with %zu calls held\n", held_calls().size());
                std::fflush(stdout);
                webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(v));
                return G_SOURCE_REMOVE;
              },
              view);
        });
    if (!listening) return std::unexpected(listening.error());
    return {};
  };
  auto code = framework::app_run(std::move(options));
  if (!code) {
    std::fprintf(stderr, "%s\n", code.error().c_str());
    return 70;
  }
  return *code;
}
