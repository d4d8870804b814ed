// Time per parse of url_parse on the panel address, on a few typical
// addresses of other shapes, and on every base-less input of the
// web-platform-tests URL data (read at run time from beside the checkout).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "build_settings.h"
#include "platform/json/json.h"
#include "platform/url/url.h"
#ifdef ORVEL_WPT_URL_DIR
#include "tests/conformance/read_file.h"
#endif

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

#ifdef ORVEL_WPT_URL_DIR
// The inputs of urltestdata.json that have no base, those that fail
// included: they are the set other parsers are usually measured on.
std::vector<std::string> wpt_baseless_inputs() {
  std::vector<std::string> inputs;
  const auto text = wpt::read_file(ORVEL_WPT_URL_DIR "/urltestdata.json");
  if (!text) return inputs;
  const auto cases = platform::json_parse(*text);
  if (!cases || !cases->is_array()) return inputs;
  for (const platform::Json& entry : *cases) {
    const std::string* input = platform::json_string(entry, "input");
    const platform::Json* base = platform::json_member(entry, "base");
    if (input != nullptr && (base == nullptr || base->is_null())) inputs.push_back(*input);
  }
  return inputs;
}

void BM_WptBaseless(benchmark::State& state) {
  static const std::vector<std::string> inputs = wpt_baseless_inputs();
  if (inputs.empty()) {
    state.SkipWithError("cannot read urltestdata.json from " ORVEL_WPT_URL_DIR);
    return;
  }
  for (auto _ : state) {
    for (const std::string& input : inputs) {
      auto url = platform::url_parse(input);
      benchmark::DoNotOptimize(url);
    }
  }
  const auto count = static_cast<double>(inputs.size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
  state.counters["urls"] = count;
  state.counters["time_per_url"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WptBaseless);
#endif

}  // namespace
