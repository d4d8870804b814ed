// The shell's own application (manifest, command channel, commands) with a
// main window that carries the bridge script twice, as two user scripts: a
// second run of the script within one page must change nothing.
//   bridge_twice_probe START_ADDRESS
#include <cstdio>
#include <string>
#include <utility>

#include "assets/embedded_assets.h"
#include "framework/app.h"
#include "framework/webview_window.h"
#include "manifest/app_context.h"
#include "src/main/app_options.h"
#include "src/main/desktop_bridge.h"
#include "src/main/init_script.h"
#include "src/main/invoke_key.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bridge_twice_probe START_ADDRESS\n", stderr);
    return 64;
  }
  const std::string start = argv[1];
  auto context = manifest::build_app_context(assets::embedded_asset_table());
  auto key = shell::make_invoke_key();
  if (!context || !key) {
    std::fputs("bridge_twice_probe: no manifest or invoke key\n", stderr);
    return 70;
  }
  framework::AppOptions options = shell::make_app_options(
      std::move(*context), shell::StartParams{.subtitle = "bridge twice", .start_url = start});
  options.invoke_key = std::move(*key);
  options.setup = [start](framework::App& app) -> std::expected<void, std::string> {
    auto builder =
        framework::webview_window_builder_new(app, "main", framework::ExternalUrl{start});
    framework::webview_builder_add_init_script(builder, shell::main_init_script(start, ""));
    framework::webview_builder_add_init_script(builder,
                                               std::string(shell::desktop_bridge_script()));
    auto built = framework::webview_window_build(std::move(builder));
    if (!built) return std::unexpected(built.error());
    return {};
  };
  auto code = framework::app_run(std::move(options));
  if (!code) {
    std::fprintf(stderr, "bridge_twice_probe: %s\n", code.error().c_str());
    return 70;
  }
  return *code;
}
