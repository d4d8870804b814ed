// The command channel's access check alone, for one call as the channel
// makes it: the called key and the calling frame's origin text, the window
// label, the application's real grants. Goal: under 300 ns per call.
#include <benchmark/benchmark.h>

#include <memory>

#include "assets/embedded_assets.h"
#include "framework/app.h"
#include "framework/channel/access.h"
#include "src/main/command_channel.h"

namespace {

bool core_plugin(std::string_view name) {
  for (auto p : framework::kCorePlugins) {
    if (p == name) return true;
  }
  return false;
}

void check(benchmark::State& state, std::string_view key, std::string_view origin,
           std::string_view label) {
  auto context = manifest::build_app_context(assets::embedded_asset_table());
  if (!context) {
    state.SkipWithError(context.error().c_str());
    return;
  }
  const framework::AccessCheck access =
      shell::make_access_check(std::make_shared<const manifest::AppContext>(std::move(*context)));
  for (auto _ : state) {
    auto route = framework::ipc_handle_message(key, origin, label, label, access, core_plugin);
    benchmark::DoNotOptimize(route);
  }
}

void BM_AdmittedAppCommand(benchmark::State& state) {
  check(state, "orvel_app_ready", "https://panel.orvel.example", "main");
}
void BM_AdmittedPluginCommand(benchmark::State& state) {
  check(state, "plugin:window|inner_size", "https://a.b.orvel.example", "private-x");
}
void BM_RefusedLabel(benchmark::State& state) {
  check(state, "orvel_app_ready", "https://panel.orvel.example", "orvel-game");
}
void BM_RefusedOrigin(benchmark::State& state) {
  check(state, "orvel_app_ready", "https://evil.example", "main");
}
void BM_LocalPage(benchmark::State& state) {
  check(state, "orvel_app_ready", "lerimont://localhost", "main");
}

BENCHMARK(BM_AdmittedAppCommand);
BENCHMARK(BM_AdmittedPluginCommand);
BENCHMARK(BM_RefusedLabel);
BENCHMARK(BM_RefusedOrigin);
BENCHMARK(BM_LocalPage);

}  // namespace
