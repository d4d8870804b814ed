// One check of the sign-out watch with an unchanged stamp against a real
// webview: the marker read, the compare and the probe of the main window's
// address from the watcher's side of the main thread. Needs a display; run
// it inside the test sandbox:
//
//   tests/e2e/sandbox/run-in-sandbox build/bench/signin/signin_watch_check_bench
//
// The goal is under 1 ms a check.
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/app.h"
#include "framework/webview_window.h"
#include "src/signin/last_seen.h"
#include "src/signin/signout_watch.h"

namespace {

constexpr int64_t kStamp = 1767225600000;

void BM_CheckWithAnUnchangedStamp(benchmark::State& state) {
  const signin::WatchTarget target{.label = "main", .wall_address = "https://example.invalid/"};
  for (auto _ : state) {
    if (!signin::check_signed_out_elsewhere(target)) {
      state.SkipWithError("the webview is gone");
      break;
    }
  }
}
BENCHMARK(BM_CheckWithAnUnchangedStamp)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const auto dir = std::filesystem::temp_directory_path() / "watch-check-bench";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "signed-out-at") << kStamp << "\n";
  setenv("ORVEL_SIGNIN_DIR", dir.c_str(), 1);
  signin::last_signed_out_seen().store(kStamp);

  framework::AppOptions options;
  options.identifier = "io.orvel.bench.signin-watch";
  options.asset_lookup = [](std::string_view) {
    return std::optional<std::string>("<!doctype html><title>watch</title>");
  };
  options.setup = [](framework::App& app) -> std::expected<void, std::string> {
    auto window = framework::webview_window_build(
        framework::webview_window_builder_new(app, "main", framework::AppPath{"index.html"}));
    if (!window) return std::unexpected(window.error());
    // The checks run where the watcher runs: off the main thread.
    std::thread([] {
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      (void)framework::event_loop_send(framework::ExitRequest{0});
    }).detach();
    return {};
  };
  auto code = framework::app_run(std::move(options));
  if (!code) {
    std::fprintf(stderr, "%s\n", code.error().c_str());
    return 1;
  }
  return *code;
}
