// What the sign-out watch costs an idle shell: two shells on the same quiet
// page at the same time, one with the shared sign-in on (the watcher thread
// checks every 1.5 s) and one with it off (no watch), and the CPU time each
// UI process spends over the same window of idle time. Run it inside the
// test sandbox:
//
//   tests/e2e/sandbox/run-in-sandbox build/bench/signin/signin_watch_idle_bench [SECONDS]
//
// SECONDS defaults to 60. Prints both CPU times and the difference as a share
// of one core; the goal is under 0.1 %.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/sandbox_bench.h"
#include "build_settings.h"
#include "tests/e2e/support/child_process.h"

namespace {

using namespace std::chrono_literals;
using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

// User and system time of the process, in clock ticks.
std::optional<long long> cpu_ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i < 14 && fields >> field; ++i) {
  }
  long long utime = 0, stime = 0;
  if (!(fields >> utime >> stime)) return std::nullopt;
  return utime + stime;
}

std::unique_ptr<e2e::Child> start_shell(e2e::TestServer& server, const char* signin_switch,
                                        const std::filesystem::path& signin_dir) {
  const auto started = e2e::Clock::now();
  Env env = {{"LANG", "C.UTF-8"},
             {"LANGUAGE", std::nullopt},
             {"LC_ALL", std::nullopt},
             {"ORVEL_SIGNIN_DIR", signin_dir.string()},
             {"ORVEL_SHARED_SIGNIN", signin_switch}};
  auto child = e2e::Child::start({.argv = {ORVEL_SHELL_PATH}, .env = env, .echo = false});
  if (!child) {
    std::fprintf(stderr, "shell: %s\n", child.error().c_str());
    return nullptr;
  }
  auto loaded = server.wait_for_report(
      [started](const e2e::Report& r) {
        return r.name == "bench-loaded" && r.request.at > started;
      },
      60s);
  if (!loaded) {
    std::fprintf(stderr, "shell: the page did not load\n%s", (*child)->err().c_str());
    return nullptr;
  }
  return std::move(*child);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  auto server = bench::start_bench_server(ORVEL_BENCH_PAGES_DIR);
  if (!server) return 2;
  const auto signin_dir = std::filesystem::temp_directory_path() / "watch-idle-bench";
  std::filesystem::create_directories(signin_dir);

  auto on = start_shell(*server, "1", signin_dir);
  if (!on) return 1;
  auto off = start_shell(*server, "0", signin_dir);
  if (!off) return 1;
  // Let both settle after their first load.
  std::this_thread::sleep_for(3s);

  const auto on_before = cpu_ticks(on->pid());
  const auto off_before = cpu_ticks(off->pid());
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const auto on_after = cpu_ticks(on->pid());
  const auto off_after = cpu_ticks(off->pid());
  if (!on_before || !off_before || !on_after || !off_after) {
    std::fprintf(stderr, "cannot read the shells' CPU times\n");
    return 1;
  }
  const double tick_ms = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  const double on_ms = static_cast<double>(*on_after - *on_before) * tick_ms;
  const double off_ms = static_cast<double>(*off_after - *off_before) * tick_ms;
  const double extra_share = (on_ms - off_ms) / (seconds * 1000.0) * 100.0;
  std::printf("idle CPU over %d s: switch on %.0f ms, switch off %.0f ms\n", seconds, on_ms,
              off_ms);
  std::printf("the watch's extra cost: %.3f %% of one core (goal < 0.1 %%)\n", extra_share);
  on->end();
  off->end();
  return 0;
}
