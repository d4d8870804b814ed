// The command channel's round trip against the bare engine's fastest
// channel, in one run inside the test sandbox:
//
//   tests/e2e/sandbox/run-in-sandbox build/bench/channel/channel_bench [ROUNDS]
//
// The same page (pages/channel/roundtrip.html) calls, 10,000 times in
// sequence and then 10,000 times with 64 calls in flight: in the shell
// orvel_app_ready through the page-side interface, in the bare engine a
// script message handler that replies null. Then it has 2,000 events, one
// after the other, reach 64 listeners of the page: in the shell the page
// emits each through the channel and the shell sends it back to the page's
// listeners; in the bare engine the message handler hands it to the page by
// evaluating a script. Each round runs both programs, which one goes first
// swapping every round (default 3 rounds). Prints the median time per call
// and per event and the ratios; the goal is at most 1.2 in sequence and at
// most 2 with 64 in flight.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/sandbox_bench.h"
#include "build_settings.h"
#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;

struct Sample {
  double sequence_us = 0;   // per call
  double in_flight_us = 0;  // per call
  double fan_out_us = 0;    // per event, to every listener
};

const std::string kAddress =
    "https://" + std::string(build_settings::kPanelHost) + "/channel/roundtrip.html";

std::optional<Sample> run(e2e::TestServer& server, std::vector<std::string> argv,
                          std::vector<std::pair<std::string, std::optional<std::string>>> env) {
  server.clear_records();
  auto child = e2e::Child::start({.argv = std::move(argv), .env = std::move(env), .echo = false});
  if (!child) {
    std::fprintf(stderr, "%s\n", child.error().c_str());
    return std::nullopt;
  }
  auto report = server.wait_for_report("roundtrip", 300s);
  (*child)->end();
  if (!report) {
    std::fprintf(stderr, "no report\n%s", (*child)->err().c_str());
    return std::nullopt;
  }
  const auto& body = report->body;
  if (!body.value("ok", false)) {
    std::fprintf(stderr, "failed: %s\n", platform::json_write(body).c_str());
    return std::nullopt;
  }
  const double calls = body.value("calls", 1.0);
  const double events = body.value("events", 1.0);
  return Sample{body.value("sequence_ms", 0.0) * 1000 / calls,
                body.value("in_flight_ms", 0.0) * 1000 / calls,
                body.value("fan_out_ms", 0.0) * 1000 / events};
}

std::optional<Sample> run_shell(e2e::TestServer& server) {
  return run(server, {ORVEL_SHELL_PATH, kAddress},
             {{"ORVEL_SHARED_SIGNIN", "0"}, {"LANG", "C.UTF-8"}});
}

std::optional<Sample> run_bare(e2e::TestServer& server) {
  return run(server, {BARE_ENGINE_PATH, kAddress},
             {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}, {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}});
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  auto server = bench::start_bench_server(ORVEL_BENCH_PAGES_DIR);
  if (!server) return 2;
  std::vector<double> shell_seq, shell_par, shell_fan, bare_seq, bare_par, bare_fan;
  for (int round = 0; round < rounds; ++round) {
    auto [shell, bare] = bench::run_alternated<Sample>(
        round, [&] { return run_shell(*server); }, [&] { return run_bare(*server); });
    if (!shell || !bare) return 1;
    std::printf(
        "round %d: shell %.1f us/call in sequence, %.1f us/call 64 in flight, %.1f us/event to "
        "64 listeners; bare engine %.1f, %.1f, %.1f\n",
        round + 1, shell->sequence_us, shell->in_flight_us, shell->fan_out_us, bare->sequence_us,
        bare->in_flight_us, bare->fan_out_us);
    std::fflush(stdout);
    shell_seq.push_back(shell->sequence_us);
    shell_par.push_back(shell->in_flight_us);
    shell_fan.push_back(shell->fan_out_us);
    bare_seq.push_back(bare->sequence_us);
    bare_par.push_back(bare->in_flight_us);
    bare_fan.push_back(bare->fan_out_us);
  }
  std::printf(
      "in sequence: shell %.1f us/call, bare engine %.1f us/call, ratio %.2f (goal <= 1.2)\n",
      bench::median(shell_seq), bench::median(bare_seq),
      bench::median(shell_seq) / bench::median(bare_seq));
  std::printf(
      "64 in flight: shell %.1f us/call, bare engine %.1f us/call, ratio %.2f (goal <= 2)\n",
      bench::median(shell_par), bench::median(bare_par),
      bench::median(shell_par) / bench::median(bare_par));
  std::printf(
      "event to 64 listeners: shell %.1f us/event (user message), bare engine %.1f us/event "
      "(script evaluation), ratio %.2f\n",
      bench::median(shell_fan), bench::median(bare_fan),
      bench::median(shell_fan) / bench::median(bare_fan));
  return 0;
}
