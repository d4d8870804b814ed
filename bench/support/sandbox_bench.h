// What the benchmarks that compare the shell with the bare engine inside the
// test sandbox share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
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

}  // namespace bench
