// What the benchmarks that compare the shell with the bare engine inside the
// test sandbox share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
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

}  // namespace bench
