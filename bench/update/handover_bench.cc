// Handing a 64 MiB installer over in 1 MiB chunks from a page, against the
// bare engine moving the same Base64 text through its script message
// handler, in one run inside the test sandbox:
//
//   tests/e2e/sandbox/run-in-sandbox build/bench/update/handover_bench [ROUNDS]
//
// Prints the median rate of each (MB/s) and their ratio (goal: the shell at
// least 0.8 of the bare rate), and how far the shell's UI process grows
// above its resident size before the hand-over, in chunks of Base64 text
// (goal: under four).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/sandbox_bench.h"
#include "build_settings.h"
#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;

constexpr double kChunkText = 1024.0 * 1024 * 4 / 3;  // one chunk as Base64
const std::string kAddress =
    "https://" + std::string(build_settings::kPanelHost) + "/update/handover.html";

struct Sample {
  double mb_per_s = 0;
  double growth_bytes = 0;
  double peak_bytes = 0;
};

// A value in kB from /proc/<pid>/status ("VmRSS", "VmHWM"), in bytes.
double status_bytes(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(key + ":")) return std::atof(line.c_str() + key.size() + 1) * 1024;
  }
  return 0;
}

// Until the resident size has stayed within 64 KiB for half a second (at
// most ten seconds).
void settle(pid_t pid) {
  double last = status_bytes(pid, "VmRSS");
  auto steady_since = std::chrono::steady_clock::now();
  const auto give_up = steady_since + 10s;
  while (std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(50ms);
    const double now = status_bytes(pid, "VmRSS");
    if (std::abs(now - last) > 64 * 1024) {
      last = now;
      steady_since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - steady_since >= 500ms) {
      return;
    }
  }
}

std::optional<Sample> run(e2e::TestServer& server, std::vector<std::string> argv,
                          std::vector<std::pair<std::string, std::optional<std::string>>> env) {
  server.clear_records();
  server.clear_script("/bench/go");
  auto child = e2e::Child::start({.argv = std::move(argv), .env = std::move(env), .echo = false});
  if (!child) {
    std::fprintf(stderr, "%s\n", child.error().c_str());
    return std::nullopt;
  }
  const pid_t pid = (*child)->pid();
  if (!server.wait_for_report("ready", 120s)) {
    std::fprintf(stderr, "the page never got ready\n");
    return std::nullopt;
  }
  // The peak counts from here: start-up is not the hand-over's, and the UI
  // process goes on growing for a while after the page says it is ready.
  settle(pid);
  std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
  const double before = status_bytes(pid, "VmRSS");
  server.script("/bench/go", {.body = "{}"});
  auto report = server.wait_for_report("handover", 300s);
  const double peak = status_bytes(pid, "VmHWM");
  (*child)->end();
  if (!report || !report->body.value("ok", false)) {
    std::fprintf(stderr, "failed: %s\n",
                 report ? platform::json_write(report->body).c_str() : "no report");
    return std::nullopt;
  }
  const double seconds = report->body.value("ms", 1.0) / 1000;
  return Sample{report->body.value("bytes", 0.0) / 1e6 / seconds, peak - before, peak};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  auto server = bench::start_bench_server(ORVEL_BENCH_PAGES_DIR);
  if (!server) return 2;
  std::vector<double> shell_rate, bare_rate, shell_growth;
  for (int round = 0; round < rounds; ++round) {
    auto [shell, bare] = bench::run_alternated<Sample>(
        round,
        [&] {
          return run(*server, {ORVEL_SHELL_PATH, kAddress},
                     {{"ORVEL_SHARED_SIGNIN", "0"}, {"LANG", "C.UTF-8"}});
        },
        [&] {
          return run(
              *server, {BARE_ENGINE_PATH, kAddress},
              {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}, {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}});
        });
    if (!shell || !bare) return 1;
    std::printf(
        "round %d: shell %.1f MB/s (peak %.1f MiB, grew %.1f MiB), bare engine %.1f MB/s (peak "
        "%.1f MiB, grew %.1f MiB)\n",
        round + 1, shell->mb_per_s, shell->peak_bytes / (1 << 20), shell->growth_bytes / (1 << 20),
        bare->mb_per_s, bare->peak_bytes / (1 << 20), bare->growth_bytes / (1 << 20));
    shell_rate.push_back(shell->mb_per_s);
    bare_rate.push_back(bare->mb_per_s);
    shell_growth.push_back(shell->growth_bytes);
  }
  std::printf("hand-over: shell %.1f MB/s, bare engine %.1f MB/s, ratio %.2f (goal >= 0.8)\n",
              bench::median(shell_rate), bench::median(bare_rate),
              bench::median(shell_rate) / bench::median(bare_rate));
  std::printf("UI process growth: %.1f MiB, %.2f chunks of Base64 text (goal < 4)\n",
              bench::median(shell_growth) / (1 << 20), bench::median(shell_growth) / kChunkText);
  return 0;
}
