// Opening further windows in the shell against the bare engine, in one run
// inside the test sandbox:
//
//   tests/e2e/sandbox/run-in-sandbox build/bench/windows/windows_bench [RUNS]
//
// Each round starts the shell and the bare engine in turn (which one goes
// first swaps every round) on the same opener page, which opens five
// further windows one after the other, each on the same small page: in the
// shell through orvel_open_window, in the bare engine through a script
// message handler that puts a second view on the same web context. Time is
// from just before the opener asks to the opened page's load event (the
// last step before its first load FINISHED), both read from the pages' own
// clocks. Memory is the resident set of the UI process added per window:
// after the five windows, less before the first, divided by five (the
// engine's web and network processes are the same program in both and are
// not counted). RUNS rounds after one warm-up round each (default 7).
// Prints medians and ratios; the goal is at most 1.10 in time and 1.05 in
// memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/sandbox_bench.h"
#include "build_settings.h"
#include "platform/json/json.h"
#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWindows = 5;

struct Sample {
  std::vector<double> open_ms;  // one per window
  double added_kib = 0;         // per window
};

const std::string kOpener =
    "https://" + std::string(build_settings::kPanelHost) + "/app/lerimont/opener.html";

using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;
// The shell sets both WebKit switches itself where they are unset; the bare
// engine gets them from here, so that both render the same way.
const Env kBareEnv = {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
                      {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}};
const Env kShellEnv = {{"WEBKIT_DISABLE_DMABUF_RENDERER", std::nullopt},
                       {"WEBKIT_DISABLE_COMPOSITING_MODE", std::nullopt},
                       {"ORVEL_SHARED_SIGNIN", "0"},
                       {"LANG", "C.UTF-8"}};

double number(const e2e::Report& report, const char* key) {
  auto value = platform::json_number(report.body, key);
  return value.value_or(-1);
}

std::optional<Sample> run_program(e2e::TestServer& server, const char* what,
                                  std::vector<std::string> argv, const Env& env) {
  server.clear_records();
  auto child = e2e::Child::start({.argv = std::move(argv), .env = env, .echo = false});
  if (!child) {
    std::fprintf(stderr, "%s: %s\n", what, child.error().c_str());
    return std::nullopt;
  }
  if (!server.wait_for_report("opener-ready", 60s)) {
    std::fprintf(stderr, "%s: the opener did not load\n%s", what, (*child)->err().c_str());
    return std::nullopt;
  }
  const long before = bench::resident_kib((*child)->pid());
  Sample sample;
  for (int n = 1; n <= kWindows; ++n) {
    server.script_once("/bench-step", {.body = "{\"n\":" + std::to_string(n) + "}"});
    const auto of_n = [n](std::string_view name) {
      return [n, name](const e2e::Report& r) {
        return r.name == name && platform::json_number(r.body, "n") == n;
      };
    };
    auto asked = server.wait_for_report(of_n("opener-asked"), 30s);
    auto loaded = server.wait_for_report(of_n("opened-loaded"), 30s);
    if (!asked || !loaded) {
      std::fprintf(stderr, "%s: window %d did not open\n%s", what, n, (*child)->err().c_str());
      return std::nullopt;
    }
    sample.open_ms.push_back(number(*loaded, "t1") - number(*asked, "t0"));
  }
  sample.added_kib = static_cast<double>(bench::resident_kib((*child)->pid()) - before) /
                     static_cast<double>(kWindows);
  (*child)->end();
  return sample;
}

std::optional<Sample> run_shell(e2e::TestServer& server) {
  return run_program(server, "shell", {ORVEL_SHELL_PATH, kOpener}, kShellEnv);
}

std::optional<Sample> run_bare(e2e::TestServer& server) {
  return run_program(server, "bare engine", {BARE_ENGINE_PATH, kOpener}, kBareEnv);
}

}  // namespace

int main(int argc, char** argv) {
  auto server = bench::start_bench_server(ORVEL_BENCH_PAGES_DIR);
  if (!server) return 2;

  std::vector<double> shell_ms, bare_ms, shell_kib, bare_kib;
  const bool done = bench::compare_rounds<Sample>(
      bench::rounds_asked(argc, argv, 7), [&] { return run_shell(*server); },
      [&] { return run_bare(*server); },
      [&](int round, const Sample& shell, const Sample& bare) {
        std::printf(
            "round %d: shell %.1f ms %.0f KiB/window, bare engine %.1f ms %.0f KiB/window\n",
            round + 1, bench::median(shell.open_ms), shell.added_kib, bench::median(bare.open_ms),
            bare.added_kib);
        shell_ms.insert(shell_ms.end(), shell.open_ms.begin(), shell.open_ms.end());
        bare_ms.insert(bare_ms.end(), bare.open_ms.begin(), bare.open_ms.end());
        shell_kib.push_back(shell.added_kib);
        bare_kib.push_back(bare.added_kib);
      });
  if (!done) return 1;
  bench::print_ratio("time to open a further window", shell_ms, bare_ms, "ms", 1.10);
  bench::print_ratio("resident memory added per window", shell_kib, bare_kib, "KiB", 1.05);
  return 0;
}
