// Parses per second of url_parse on the panel address and on a few typical
// addresses of other shapes.
#include <benchmark/benchmark.h>

#include <string>

#include "build_settings.h"
#include "platform/url/url.h"

namespace {

const std::string& panel_address() {
  static const std::string address = "https://" + std::string(build_settings::kPanelHost) +
                                     "/app/lerimont?standalone=1&sv=1.0.0.8";
  return address;
}

void parse_loop(benchmark::State& state, const std::string& input,
                const platform::Url* base = nullptr) {
  for (auto _ : state) {
    auto url = platform::url_parse(input, base);
    benchmark::DoNotOptimize(url);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PanelAddress(benchmark::State& state) { parse_loop(state, panel_address()); }
BENCHMARK(BM_PanelAddress);

void BM_Typical(benchmark::State& state, const std::string& input) { parse_loop(state, input); }
BENCHMARK_CAPTURE(BM_Typical, plain, std::string("https://a.example/"));
BENCHMARK_CAPTURE(BM_Typical, long_query,
                  std::string("https://www.example.com/search/results/page?q=markets+and+"
                              "quantitative+finance&lang=en&page=2&sort=desc#results"));
BENCHMARK_CAPTURE(BM_Typical, userinfo_port,
                  std::string("https://user:secret@a.b.orvel.example:8443/x/y/../z"));
BENCHMARK_CAPTURE(BM_Typical, idn_host,
                  std::string("https://b\xC3\xBC"
                              "cher.example/"));
BENCHMARK_CAPTURE(BM_Typical, ipv4, std::string("http://0x7f.1:8080/status"));
BENCHMARK_CAPTURE(BM_Typical, ipv6, std::string("http://[2001:db8::1]:8080/"));
BENCHMARK_CAPTURE(BM_Typical, file, std::string("file:///home/user/Downloads/installer.deb"));
BENCHMARK_CAPTURE(BM_Typical, data, std::string("data:text/html,<p>offline</p>"));

void BM_RelativeToPanel(benchmark::State& state) {
  static const auto base = platform::url_parse(panel_address());
  parse_loop(state, "../signin/ticket?t=abc#top", &*base);
}
BENCHMARK(BM_RelativeToPanel);

}  // namespace
