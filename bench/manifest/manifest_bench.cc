// The access check runs before every command call, and the application
// context is built on every start before the main window exists.
// Goals: under 300 ns per check, under 2 ms per build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "assets/embedded_assets.h"
#include "manifest/access_check.h"
#include "manifest/app_context.h"

namespace {

platform::Url address(std::string scheme, std::string host) {
  platform::Url url;
  url.scheme = std::move(scheme);
  url.host = std::move(host);
  url.path = "/app/lerimont";
  return url;
}

const manifest::AppContext& context() {
  static const manifest::AppContext built = [] {
    auto made = manifest::build_app_context(assets::embedded_asset_table());
    if (!made) {
      std::fprintf(stderr, "manifest_bench: %s\n", made.error().c_str());
      std::abort();
    }
    return std::move(*made);
  }();
  return built;
}

void check(benchmark::State& state, std::string_view key, const platform::Url& url,
           std::string_view label) {
  const manifest::AppContext& ctx = context();
  const manifest::CallingPage page{
      .is_local = false, .address = &url, .window_label = label, .webview_label = label};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        manifest::command_admitted(ctx.grants, ctx.has_app_manifest, key, page));
  }
}

// The common case: the panel page in the main window.
void BM_AccessCheckPanelMain(benchmark::State& state) {
  check(state, "orvel_app_ready", address("https", "panel.orvel.example"), "main");
}
BENCHMARK(BM_AccessCheckPanelMain);

// Admitted only by the last origin and the last label: the longest path
// that still passes.
void BM_AccessCheckSubdomainPrivate(benchmark::State& state) {
  check(state, "plugin:window|inner_size", address("https", "a.b.orvel.example"), "private-7");
}
BENCHMARK(BM_AccessCheckSubdomainPrivate);

// Every grant is tried and fails: the slowest refusal.
void BM_AccessCheckRefusedLabel(benchmark::State& state) {
  check(state, "tts_speak", address("https", "panel.orvel.example"), "orvel-game");
}
BENCHMARK(BM_AccessCheckRefusedLabel);

void BM_AccessCheckUnknownKey(benchmark::State& state) {
  check(state, "plugin:window|close", address("https", "panel.orvel.example"), "main");
}
BENCHMARK(BM_AccessCheckUnknownKey);

void BM_BuildAppContext(benchmark::State& state) {
  for (auto _ : state) {
    auto made = manifest::build_app_context(assets::embedded_asset_table());
    benchmark::DoNotOptimize(made);
  }
}
BENCHMARK(BM_BuildAppContext)->Unit(benchmark::kMicrosecond);

}  // namespace
