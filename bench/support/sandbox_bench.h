// What the benchmarks that compare the shell with the bare engine inside the
// test sandbox share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/support/test_server.h"

namespace bench {

[[nodiscard]] inline double median(std::vector<double> values) {
  std::ranges::sort(values);
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The sandbox's HTTPS server on the benchmark's pages; nullptr, with the
// reason on standard error, outside the sandbox.
[[nodiscard]] inline std::unique_ptr<e2e::TestServer> start_bench_server(
    const std::filesystem::path& pages_dir) {
  e2e::ServerOptions options;
  options.pages_dir = pages_dir;
  auto server = e2e::TestServer::start(options);
  if (!server) {
    std::fprintf(stderr, "server: %s (run this inside tests/e2e/sandbox/run-in-sandbox)\n",
                 server.error().c_str());
    return nullptr;
  }
  return std::move(*server);
}

// One round of a comparison: the shell and the bare engine once each, their
// order alternating with the round, so that neither always runs on caches
// the other has just warmed.
template <typename Sample, typename RunShell, typename RunBare>
[[nodiscard]] std::pair<std::optional<Sample>, std::optional<Sample>> run_alternated(
    int round, RunShell&& run_shell, RunBare&& run_bare) {
  std::optional<Sample> shell, bare;
  if (round % 2 == 0) {
    shell = run_shell();
    bare = run_bare();
  } else {
    bare = run_bare();
    shell = run_shell();
  }
  return {std::move(shell), std::move(bare)};
}

// The resident set of one process (the UI process: the engine's web and
// network processes are the same program for both sides), or -1.
[[nodiscard]] inline long resident_kib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

// The number of rounds asked on the command line, else `fallback`.
[[nodiscard]] inline int rounds_asked(int argc, char** argv, int fallback) {
  return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

// One warm-up run of each (the first start fills the file-system caches),
// then `rounds` alternated rounds, each pair handed to `record`. False as
// soon as a run fails.
template <typename Sample, typename RunShell, typename RunBare, typename Record>
[[nodiscard]] bool compare_rounds(int rounds, RunShell&& run_shell, RunBare&& run_bare,
                                  Record&& record) {
  if (!run_shell() || !run_bare()) return false;
  for (int round = 0; round < rounds; ++round) {
    auto [shell, bare] = run_alternated<Sample>(round, run_shell, run_bare);
    if (!shell || !bare) return false;
    record(round, *shell, *bare);
  }
  return true;
}

// "median <what>: shell <s> <unit>, bare engine <b> <unit>, ratio <r> (goal <= <goal>)"
inline void print_ratio(const char* what, const std::vector<double>& shell,
                        const std::vector<double>& bare, const char* unit, double goal) {
  const double s = median(shell);
  const double b = median(bare);
  std::printf("median %s: shell %.1f %s, bare engine %.1f %s, ratio %.3f (goal <= %.2f)\n", what, s,
              unit, b, unit, s / b, goal);
}

}  // namespace bench
