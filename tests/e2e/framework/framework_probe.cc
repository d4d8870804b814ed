// A small program on the framework alone, driven by its arguments, that the
// end-to-end tests run in the sandbox. It prints one line per thing it sees
// on standard output:
//   built <label>
//   nav <label> success=<0|1> status=<n> url=<address>
//   report <label> <key> <json>      (from page scripts, see kReportScript)
//   focus <label> <in|out>
//   exit <code>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "framework/app.h"
#include "framework/main_thread.h"
#include "framework/webview2.h"
#include "framework/webview_window.h"

namespace {

// Page scripts report to the probe by loading an image from the local-page
// scheme: the asset lookup sees the path. Images need no CORS answer and the
// scheme is secure, so https pages and frames of any origin can report.
constexpr std::string_view kReportScript = R"js(
window.__probe_report = function (key, value) {
  var img = new Image();
  img.src = 'lerimont://localhost/__report/' + encodeURIComponent(key) + '/' +
            encodeURIComponent(JSON.stringify(value === undefined ? null : value));
  (window.__probe_keep = window.__probe_keep || []).push(img);
};
)js";

// Filled once by main, then only read, by reference, from the lookup, the window handlers and
// their threads. Counts use 0 for "off", while the delay and the exit code use -1 because 0 is a
// usable value there. The actions tied to navigations look for the label "main", so a window
// opened under another --label runs none of them, though the offline page works for any label.
struct Options {
  std::string identifier = "io.orvel.test.probe";
  std::string label = "main";
  std::string url;
  bool local = false;
  std::string title;
  bool maximized = false;
  std::vector<std::string> init_scripts;
  std::vector<std::string> global_scripts;
  bool offline = false;              // show an HTML page of its own on a failed load
  std::string offline_retry;         // the offline page goes there once it has loaded
  bool try_bad_builds = false;       // after the main window: builds that must fail
  bool cleanup_from_worker = false;  // after the first navigation: app_exit_cleanup on a thread
  int close_after_navs = 0;
  int exit_code_after_navs = -1;
  std::map<std::string, std::string> assets;
  int second_window_after_navs = 0;
  std::string second_window_url;
  std::string clear_then_url;       // after the first navigation: clear website data, then open it
  int then_navigate_after_ms = -1;  // after the first navigation: wait, then open then_url
  std::string then_url;
};

// The flush hands each line to a reading test at once, even when standard output is a pipe.
void line(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Serves two purposes: a report path is printed and answered with an empty body, so it counts as
// found, while any other path is looked up among the --asset entries and is absent when not
// listed.
std::optional<std::string> lookup(const Options& o, std::string_view path) {
  constexpr std::string_view kReport = "/__report/";
  if (path.starts_with(kReport)) {
    // The lookup gets the decoded path: key and value are split at the
    // first "/" after the prefix; the value is JSON and may hold "/".
    auto rest = path.substr(kReport.size());
    auto slash = rest.find('/');
    // Without a second "/" the whole rest is the key and the value becomes null. For example,
    // "/__report/size/[1,2]" prints "report size [1,2]", and "/__report/size" prints "report size
    // null".
    std::string key(rest.substr(0, slash));
    std::string value(slash == std::string_view::npos ? "null" : rest.substr(slash + 1));
    line("report " + key + " " + value);
    return std::string();
  }
  auto it = o.assets.find(std::string(path));
  if (it == o.assets.end()) return std::nullopt;
  return it->second;
}

// Declared ahead because the two functions need each other: a navigation can open the second
// window, and every window opened gets the navigation handler.
std::expected<void, std::string> open_window(framework::App& app, const Options& o,
                                             const std::string& label, const std::string& url,
                                             bool local);

// Prints the navigation first, then runs whichever actions the options ask for. The counter
// belongs to the one window, so "main" and "second" count separately.
void on_navigation(framework::App& app, const Options& o, const std::string& label,
                   const framework::NavigationResult& r, int& navs) {
  // Null when no window has this label any more; the steps below that use the window test for it.
  auto* w = framework::app_get_webview_window(app, label);
  std::string url;
  if (w) url = framework::webview_current_url(*w).value_or("?");
  line("nav " + label + " success=" + (r.is_success ? "1" : "0") +
       " status=" + std::to_string(r.web_error_status) + " url=" + url);
  // Failed navigations count too. Counting before the tests below makes the first navigation
  // number 1.
  ++navs;
  // Applies to every failed navigation except those with status 14, so a retry that fails as well
  // brings the offline page up again.
  if (!r.is_success && o.offline && r.web_error_status != 14 && w) {
    std::string html =
        "<!doctype html><html><body>offline<script>"
        "__probe_report('offline-origin', self.origin);"
        "__probe_report('offline-cookie', document.cookie);";
    // The address is the test's own; it needs no escaping here.
    if (!o.offline_retry.empty()) {
      // The zero timeout moves the retry out of the load handler, so it starts only after the
      // offline page's load event is over.
      html += "addEventListener('load', () => setTimeout(() => location.replace('" +
              o.offline_retry + "'), 0));";
    }
    html += "</script></body></html>";
    (void)framework::webview_with_platform_handle(*w, [&html](framework::PlatformWebview& v) {
      (void)framework::webview2_navigate_to_string(v, html);
    });
  }
  if (label == "second" && navs == 1) {
    // By now "main" may be gone (--close-after-navs 1): workers find windows
    // by label and learn so.
    std::thread([] {
      // Only the outer result is tested: it tells whether the window was found, not whether its
      // address could be read.
      auto current = framework::with_webview_window("main", [](framework::WebviewWindow& main) {
        return framework::webview_current_url(main);
      });
      line(current ? "lookup main found" : "lookup main " + current.error());
    }).detach();
  }
  // Equality rather than "at least" opens the window once, however many navigations follow.
  if (label == "main" && o.second_window_after_navs > 0 && navs == o.second_window_after_navs) {
    auto opened = open_window(app, o, "second", o.second_window_url, false);
    if (!opened) line("error " + opened.error());
  }
  if (label == "main" && !o.clear_then_url.empty() && navs == 1 && w) {
    auto started = framework::webview_clear_browsing_data(
        *w, [&app, &o](std::expected<void, std::string> done) {
          line(done ? std::string("cleared ok") : "cleared error " + done.error());
          // The window is looked up again by label, since it may have closed while the data was
          // being cleared.
          if (auto* main = framework::app_get_webview_window(app, "main")) {
            auto navigated = framework::webview_navigate(*main, o.clear_then_url);
            if (!navigated) line("error " + navigated.error());
          }
        });
    if (!started) line("error " + started.error());
  }
  if (label == "main" && o.then_navigate_after_ms >= 0 && navs == 1) {
    // The wait has a thread of its own, so the callback returns at once and the page stays live
    // meanwhile.
    std::thread([&o] {
      std::this_thread::sleep_for(std::chrono::milliseconds(o.then_navigate_after_ms));
      auto navigated = framework::with_webview_window("main", [&o](framework::WebviewWindow& main) {
        return framework::webview_navigate(main, o.then_url);
      });
      if (!navigated) line("error " + navigated.error());
      // Two results are nested here: the outer one fails when the window is not found, the inner
      // one when the navigation is refused.
      if (navigated && !*navigated) line("error " + navigated->error());
    }).detach();
  }
  // Stands after the opening of the second window: with both counts at 1, "second" is already open
  // when "main" is asked to close.
  if (label == "main" && o.close_after_navs > 0 && navs == o.close_after_navs && w) {
    framework::window_close(*w);
  }
  if (label == "main" && o.cleanup_from_worker && navs == 1) {
    std::thread([] { framework::app_exit_cleanup(); }).detach();
  }
  if (label == "main" && o.exit_code_after_navs >= 0 && navs == 1) {
    // The code is copied into the thread, and the exit is requested through the event loop instead
    // of ending the process here, so main still prints the exit line.
    std::thread([code = o.exit_code_after_navs] {
      auto sent = framework::event_loop_send(framework::ExitRequest{code});
      if (!sent) line("error " + sent.error());
    }).detach();
  }
}

// Builds a window, attaches its handlers and prints "built"; a failure comes back as text. It
// serves the first window, the second one and the builds that must fail.
std::expected<void, std::string> open_window(framework::App& app, const Options& o,
                                             const std::string& label, const std::string& url,
                                             bool local) {
  // Both branches are wrapped in WebviewUrl because a conditional expression needs one common
  // type.
  framework::WebviewUrl address = local ? framework::WebviewUrl(framework::AppPath{url})
                                        : framework::WebviewUrl(framework::ExternalUrl{url});
  auto b = framework::webview_window_builder_new(app, label, std::move(address));
  framework::window_builder_title(b, o.title);
  framework::window_builder_inner_size(b, 1280, 800);
  framework::window_builder_min_inner_size(b, 480, 360);
  framework::window_builder_maximized(b, o.maximized);
  framework::webview_builder_disable_drag_drop_handler(b);
  for (const auto& s : o.init_scripts) framework::webview_builder_add_init_script(b, s);
  auto built = framework::webview_window_build(std::move(b));
  if (!built) return std::unexpected(built.error());
  framework::WebviewWindow& w = **built;
  // Shared with the navigation handler, which goes on counting after this function has returned.
  auto navs = std::make_shared<int>(0);
  auto handle = framework::webview_with_platform_handle(w, [&](framework::PlatformWebview& v) {
    // With the engine's own error page off, the one written in on_navigation is what a failed load
    // shows.
    if (o.offline) (void)framework::webview2_disable_builtin_error_page(v);
    (void)framework::webview2_add_navigation_completed(
        v, [&app, &o, label, navs](const framework::NavigationResult& r) {
          on_navigation(app, o, label, r, *navs);
        });
  });
  if (!handle) return std::unexpected(handle.error());
  framework::window_on_event(w, [label](const framework::WindowEvent& e) {
    if (e.kind == framework::WindowEventKind::Focused) line("focus " + label + " in");
    if (e.kind == framework::WindowEventKind::Unfocused) line("focus " + label + " out");
  });
  // Printed last, so a test that reads it knows the handlers are attached.
  line("built " + label);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Moves the loop's index on, so a value is not taken for an option in the next round, even if
    // it starts with "--".
    auto next = [&]() -> std::string {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "missing value after %s\n", std::string(args[i]).c_str());
        std::exit(64);
      }
      return std::string(args[++i]);
    };
    const auto a = args[i];
    if (a == "--identifier")
      o.identifier = next();
    else if (a == "--label")
      o.label = next();
    else if (a == "--title")
      o.title = next();
    else if (a == "--maximized")
      o.maximized = true;
    else if (a == "--init-script")
      o.init_scripts.push_back(next());
    else if (a == "--global-script")
      o.global_scripts.push_back(next());
    else if (a == "--offline")
      o.offline = true;
    else if (a == "--offline-retry")
      o.offline_retry = next();
    else if (a == "--try-bad-builds")
      o.try_bad_builds = true;
    else if (a == "--cleanup-from-worker")
      o.cleanup_from_worker = true;
    else if (a == "--local")
      o.local = true;
    else if (a == "--close-after-navs")
      o.close_after_navs = std::atoi(next().c_str());
    else if (a == "--exit-code")
      o.exit_code_after_navs = std::atoi(next().c_str());
    else if (a == "--second-window-after-navs") {
      o.second_window_after_navs = std::atoi(next().c_str());
      o.second_window_url = next();
    } else if (a == "--clear-then") {
      o.clear_then_url = next();
    } else if (a == "--then-navigate") {
      o.then_navigate_after_ms = std::atoi(next().c_str());
      o.then_url = next();
    } else if (a == "--asset") {
      // The path needs its own statement: in a single assignment the right side is evaluated
      // first, which would swap path and content. A repeated path keeps the last content.
      auto path = next();
      o.assets[path] = next();
    } else {
      // Whatever matches no option is the address, and the last one wins; a misspelled option
      // therefore ends up here too.
      o.url = std::string(a);
    }
  }

  framework::AppOptions options;
  options.identifier = o.identifier;
  std::vector<std::uint8_t> rgba(16 * 16 * 4, 0);
  // Fills 16 x 16 = 256 pixels of four bytes with one opaque colour; the last pixel takes bytes
  // 1020 to 1023 of 1024.
  for (std::size_t p = 0; p < 256; ++p) {
    rgba[p * 4] = 0x80;
    rgba[p * 4 + 1] = 0x70;
    rgba[p * 4 + 2] = 0x20;
    rgba[p * 4 + 3] = 0xff;
  }
  options.default_window_icon = framework::WindowIcon{std::move(rgba), 16, 16};
  options.asset_lookup = [&o](std::string_view path) { return lookup(o, path); };
  // Placed ahead of the caller's global scripts, which may call __probe_report.
  options.global_scripts.emplace_back(kReportScript);
  for (const auto& s : o.global_scripts) options.global_scripts.push_back(s);
  options.setup = [&o](framework::App& app) -> std::expected<void, std::string> {
    std::string plugins;
    for (const auto& p : framework::app_plugins(app)) plugins += (plugins.empty() ? "" : ",") + p;
    line("plugins " + plugins);
    auto opened = open_window(app, o, o.label, o.url, o.local);
    // A failed first window ends the setup with its error; the bad builds make sense only beside a
    // window that holds the label.
    if (!opened || !o.try_bad_builds) return opened;
    const std::pair<std::string, std::string> kBad[] = {
        {o.label, o.url},               // the label is in use
        {"", o.url},                    // no label
        {"with space", o.url},          // a character outside the label alphabet
        {"fresh", "not a url at all"},  // no absolute address
    };
    // Each outcome is printed but leaves the setup's result alone, so the test judges them from
    // the output.
    for (const auto& [label, url] : kBad) {
      auto built = open_window(app, o, label, url, false);
      line("bad-build " + (built ? std::string("built") : built.error()));
    }
    // Shows whether a failed build left a window behind: if all four fail cleanly, the count is 1.
    line("windows " + std::to_string(framework::app_window_labels(app).size()));
    return opened;
  };
  auto code = framework::app_run(std::move(options));
  if (!code) {
    line("error " + code.error());
    return 70;
  }
  line("exit " + std::to_string(*code));
  return *code;
}
