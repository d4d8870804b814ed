// The shell's channel options around one window "main" on the address given
// as the only argument, with two instruments that the real shell lacks, for
// what a page cannot see by itself:
// - the main frame's page can tell this run's invoke key with
//   window.__e2e_is_key(text), which holds the key in a closure only;
// - in every frame, before the interface starts, a script notes each event
//   the native side hands the interface: window.__e2e_delivered() lists
//   their names in this document.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "assets/embedded_assets.h"
#include "framework/app.h"
#include "framework/webview_window.h"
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
  options.setup = [url, key_script](framework::App& app) -> std::expected<void, std::string> {
    auto b = framework::webview_window_builder_new(app, "main", framework::ExternalUrl{url});
    framework::webview_builder_add_init_script(b, key_script);
    auto built = framework::webview_window_build(std::move(b));
    if (!built) return std::unexpected(built.error());
    return {};
  };
  auto code = framework::app_run(std::move(options));
  if (!code) {
    std::fprintf(stderr, "%s\n", code.error().c_str());
    return 70;
  }
  return *code;
}
