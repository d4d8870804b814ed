// The shell's channel options around a local page of the test's own: one
// window, with the label given as the only argument, on a page of the
// local-page scheme that calls commands and reports to the test server.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "assets/embedded_assets.h"
#include "framework/app.h"
#include "framework/events.h"
#include "framework/webview_window.h"
#include "framework/worker_pool.h"
#include "manifest/app_context.h"
#include "src/main/app_options.h"
#include "src/main/invoke_key.h"

namespace {

// The program serves one page from memory to a single window and relays events between that page
// and native code. The page first invokes two commands, then listens for "e2e/pong" and emits
// "e2e/native" up to 30 times, 100 ms apart, until an answer arrives. The native listener prints
// each event and has a worker send the payload back inside the pong. Last, the page posts all its
// results in one report, with a null pong if none came.
constexpr std::string_view kPage = R"html(<!doctype html>
<html><body><script>
async function call(cmd, args) {
  try {
    return { ok: true, value: await window.__LERIMONT__.invoke(cmd, args) };
  } catch (e) {
    return { ok: false, error: String(e) };
  }
}
(async () => {
  const results = {
    ready: await call("orvel_app_ready"),
    identifier: await call("plugin:app|identifier"),
  };
  // The probe's native listener of "e2e/native" answers from a worker with
  // "e2e/pong" to every webview.
  let pong = null;
  const unlisten = window.__LERIMONT__.listen("e2e/pong", (event) => { pong = event.payload; });
  for (let i = 0; i < 30 && pong === null; ++i) {
    results.emit = await call("plugin:event|emit", { event: "e2e/native", payload: { n: i } });
    await new Promise((r) => setTimeout(r, 100));
  }
  unlisten();
  results.pong = pong;
  const label = new URLSearchParams(location.search).get("label");
  await fetch("https://PANEL_HOST/__report", {
    method: "POST",
    body: JSON.stringify({ name: "local-" + label, origin: self.origin, results: results }),
  });
})();
</script></body></html>
)html";

}  // namespace

int main(int argc, char** argv) {
  // The count includes the program's name, so 3 means a label and a host. Wrong usage exits with
  // 64, a failed preparation or run with 70.
  if (argc != 3) {
    std::fprintf(stderr, "usage: local_page_probe LABEL PANEL_HOST\n");
    return 64;
  }
  const std::string label = argv[1];
  std::string page(kPage);
  // The 10 is the length of "PANEL_HOST", which occurs once in the page, in the report's address.
  // The lookup below copies the text, so the host must be in place before that.
  page.replace(page.find("PANEL_HOST"), 10, argv[2]);
  auto context = manifest::build_app_context(assets::embedded_asset_table());
  if (!context) return 70;
  auto key = shell::make_invoke_key();
  if (!key) return 70;
  framework::AppOptions options = shell::make_app_options(std::move(*context), {});
  options.invoke_key = std::move(*key);
  // The lookup owns its copy of the page. Only this exact path is answered, so the query in the
  // window's address must not be part of it.
  options.asset_lookup = [page](std::string_view path) -> std::optional<std::string> {
    if (path == "/local.html") return page;
    return std::nullopt;
  };
  options.setup = [label](framework::App& app) -> std::expected<void, std::string> {
    // The page reads the label back from its query to name the report: "main" reports as
    // "local-main".
    auto b = framework::webview_window_builder_new(app, label,
                                                   framework::AppPath{"local.html?label=" + label});
    auto built = framework::webview_window_build(std::move(b));
    if (!built) return std::unexpected(built.error());
    auto listening = framework::event_listen(
        app, "e2e/native", [](std::string_view name, const platform::Json& payload) {
          std::printf("native %s %s\n", std::string(name).c_str(),
                      platform::json_write(payload).c_str());
          // Output to a pipe is buffered, so without the flush a test could not see the line while
          // the probe runs.
          std::fflush(stdout);
          (void)framework::async_spawn([payload]() noexcept {
            (void)framework::event_emit_all("e2e/pong",
                                            platform::Json{{"from", "worker"}, {"got", payload}});
          });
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
