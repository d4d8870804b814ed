// The bare engine, for the shell's start-up benchmark to compare against:
// GTK and WebKitGTK alone, opening one address in a window of the main
// window's geometry (1280 x 800, maximised). At the first load FINISHED it
// prints one line and exits:
//
//   bare_engine load_ms=<ms> monotonic_ns=<ns> rss_kib=<KiB> success=<0|1>
//
// load_ms counts from the process's start as the kernel recorded it (clock
// tick resolution, 10 ms here); monotonic_ns is CLOCK_MONOTONIC at that
// moment, so that a runner which reads the same clock before it starts the
// process gets the exact figure. rss_kib is this (UI) process's resident
// memory; the web and network processes are not counted.
//
// Usage: bare_engine_startup URL
#include <gtk/gtk.h>
#include <time.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Run {
  bool failed = false;
};

// The process's start, in seconds since boot, from /proc/self/stat.
double process_start_seconds() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name is in parentheses and may hold spaces: count fields
  // after its closing parenthesis. starttime is field 22; field 3 follows ")".
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 22) return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  return 0;
}

long resident_kib() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

double clock_seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, Run* run) noexcept {
  run->failed = true;
  return FALSE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, Run* run) noexcept {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const double since_boot = clock_seconds(CLOCK_BOOTTIME);
  timespec mono{};
  clock_gettime(CLOCK_MONOTONIC, &mono);
  const long long mono_ns = static_cast<long long>(mono.tv_sec) * 1'000'000'000LL + mono.tv_nsec;
  std::printf("bare_engine load_ms=%.1f monotonic_ns=%lld rss_kib=%ld success=%d\n",
              (since_boot - process_start_seconds()) * 1000.0, mono_ns, resident_kib(),
              run->failed ? 0 : 1);
  std::fflush(stdout);
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s URL\n", argv[0]);
    return 64;
  }
  gtk_init(&argc, &argv);
  Run run;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_window_maximize(GTK_WINDOW(window));
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &run);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), &run);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  gtk_widget_destroy(window);
  return run.failed ? 1 : 0;
}
