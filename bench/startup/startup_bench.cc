// Start-up cost of the shell against the bare engine, in one run inside the
// test sandbox:
//
//   tests/e2e/sandbox/run-in-sandbox build/bench/startup/startup_bench [RUNS]
//
// Both programs open the same panel page from the sandbox's HTTPS server,
// alternately (which one goes first swaps every round), RUNS rounds after
// one warm-up round each (default 9). Time is from just before the process
// is started to its first load FINISHED: the bare engine reports that moment
// itself; for the shell it is when the page's load-event report reaches the
// server, which comes a loopback round trip before FINISHED, so any error
// favours neither side by more than that. Memory is the resident set of the
// UI process at that moment (the engine's web and network processes are
// the same program in both and are not counted). Prints medians and ratios;
// the goal is at most 1.10 in time and 1.05 in memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/sandbox_bench.h"
#include "build_settings.h"
#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Sample {
  double load_ms = 0;
  long rss_kib = 0;
};

const std::string kPanelAddress =
    "https://" + std::string(build_settings::kPanelHost) + "/app/lerimont?standalone=1&sv=1.0.0.8";

// The shell sets both WebKit switches itself where they are unset; the bare
// engine gets them from here, so that both render the same way.
const std::vector<std::pair<std::string, std::optional<std::string>>> kBareEnv = {
    {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}, {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}};
const std::vector<std::pair<std::string, std::optional<std::string>>> kShellEnv = {
    {"WEBKIT_DISABLE_DMABUF_RENDERER", std::nullopt},
    {"WEBKIT_DISABLE_COMPOSITING_MODE", std::nullopt},
    {"LANG", "C.UTF-8"},
    {"LANGUAGE", std::nullopt},
    {"LC_ALL", std::nullopt}};

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

std::optional<Sample> run_shell(e2e::TestServer& server) {
  server.clear_records();
  const auto start = Clock::now();
  auto child = e2e::Child::start({.argv = {ORVEL_SHELL_PATH}, .env = kShellEnv, .echo = false});
  if (!child) {
    std::fprintf(stderr, "shell: %s\n", child.error().c_str());
    return std::nullopt;
  }
  auto report = server.wait_for_report("bench-loaded", 60s);
  if (!report) {
    std::fprintf(stderr, "shell: the page did not load\n%s", (*child)->err().c_str());
    return std::nullopt;
  }
  Sample sample{ms_between(start, report->request.at), bench::resident_kib((*child)->pid())};
  (*child)->end();
  return sample;
}

std::optional<Sample> run_bare(e2e::TestServer& server) {
  server.clear_records();
  const auto start = Clock::now();
  auto child = e2e::Child::start(
      {.argv = {BARE_ENGINE_PATH, kPanelAddress}, .env = kBareEnv, .echo = false});
  if (!child) {
    std::fprintf(stderr, "bare engine: %s\n", child.error().c_str());
    return std::nullopt;
  }
  if (!(*child)->wait_for_output(e2e::Stream::Out, "\n", 60s)) {
    std::fprintf(stderr, "bare engine: no load\n%s", (*child)->err().c_str());
    return std::nullopt;
  }
  // bare_engine load_ms=<ms> monotonic_ns=<ns> rss_kib=<KiB> success=<0|1>
  const std::string line = (*child)->out();
  long long monotonic_ns = 0;
  long rss = 0;
  int success = 0;
  double load_ms = 0;
  if (std::sscanf(line.c_str(), "bare_engine load_ms=%lf monotonic_ns=%lld rss_kib=%ld success=%d",
                  &load_ms, &monotonic_ns, &rss, &success) != 4 ||
      success != 1) {
    std::fprintf(stderr, "bare engine: %s", line.c_str());
    return std::nullopt;
  }
  // steady_clock is CLOCK_MONOTONIC, the clock the bare engine printed.
  const Clock::time_point finished{std::chrono::nanoseconds(monotonic_ns)};
  (void)(*child)->wait_for_exit(10s);
  (*child)->end();
  return Sample{ms_between(start, finished), rss};
}

}  // namespace

int main(int argc, char** argv) {
  auto server = bench::start_bench_server(ORVEL_BENCH_PAGES_DIR);
  if (!server) return 2;

  std::vector<double> shell_ms, bare_ms, shell_kib, bare_kib;
  const bool done = bench::compare_rounds<Sample>(
      bench::rounds_asked(argc, argv, 9), [&] { return run_shell(*server); },
      [&] { return run_bare(*server); },
      [&](int round, const Sample& shell, const Sample& bare) {
        std::printf("round %d: shell %.1f ms %ld KiB, bare engine %.1f ms %ld KiB\n", round + 1,
                    shell.load_ms, shell.rss_kib, bare.load_ms, bare.rss_kib);
        shell_ms.push_back(shell.load_ms);
        bare_ms.push_back(bare.load_ms);
        shell_kib.push_back(static_cast<double>(shell.rss_kib));
        bare_kib.push_back(static_cast<double>(bare.rss_kib));
      });
  if (!done) return 1;
  bench::print_ratio("time to first load", shell_ms, bare_ms, "ms", 1.10);
  bench::print_ratio("resident memory after the load", shell_kib, bare_kib, "KiB", 1.05);
  return 0;
}
