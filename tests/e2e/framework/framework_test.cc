// The framework in real windows: the probe program (framework_probe.cc)
// builds an application with one window on a page of the test server and
// prints what it sees; the pages report to the server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "build_settings.h"
#include "platform/json/json.h"
#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/screenshot.h"
#include "tests/e2e/support/start_server.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;
using e2e::Child;
using e2e::Stream;
using e2e::TestServer;

constexpr auto kLoad = 30s;
constexpr std::string_view kTitle = "Markets & Quantitative Finance";

using e2e::start_server;

std::unique_ptr<Child> start_probe(std::vector<std::string> args) {
  e2e::ChildOptions options;
  options.argv = {FRAMEWORK_PROBE};
  for (auto& a : args) options.argv.push_back(std::move(a));
  // The sandbox's Xvfb has no GPU.
  options.env = {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}, {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}};
  auto child = Child::start(std::move(options));
  if (!child) {
    ADD_FAILURE() << child.error();
    return nullptr;
  }
  return std::move(*child);
}

std::string text(const e2e::Report& report, std::string_view key) {
  const std::string* value = platform::json_string(report.body, key);
  return value != nullptr ? *value : "<absent>";
}

// The n-th (from 0) "nav <label> ..." line of the probe, once it is there.
std::optional<std::string> wait_for_nav(Child& probe, std::string_view label, int n = 0) {
  const std::string prefix = "nav " + std::string(label) + " ";
  std::optional<std::string> found;
  (void)probe.wait_for_output(
      Stream::Out,
      [&](std::string_view out) {
        int seen = 0;
        std::size_t at = 0;
        while ((at = out.find(prefix, at)) != std::string_view::npos) {
          if (at != 0 && out[at - 1] != '\n') {
            ++at;
            continue;
          }
          const auto end = out.find('\n', at);
          if (end == std::string_view::npos) return false;
          if (seen++ == n) {
            found = std::string(out.substr(at, end - at));
            return true;
          }
          at = end;
        }
        return false;
      },
      kLoad);
  return found;
}

// Runs a command of the sandbox's X tools and gives its standard output.
std::string x_tool(std::vector<std::string> argv) {
  auto run = e2e::run_to_end({.argv = std::move(argv), .echo = false}, 10s);
  if (!run) return "";
  return run->out;
}

// The X window whose name is exactly `name`, waiting for it to be mapped.
std::string window_named(std::string_view name) {
  const std::string pattern =
      "^" + std::regex_replace(std::string(name), std::regex(R"([.^$|()\[\]{}*+?\\&])"), R"(\$&)") +
      "$";
  for (int i = 0; i < 100; ++i) {
    std::string out = x_tool({"xdotool", "search", "--onlyvisible", "--name", pattern});
    if (auto nl = out.find('\n'); nl != std::string::npos) return out.substr(0, nl);
    (void)x_tool({"sleep", "0.1"});
  }
  return "";
}

TEST(FrameworkWindow, OpensThePageMaximisedWithItsTitleAndTheDefaultIcon) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe = start_probe(
      {"--title", std::string(kTitle), "--maximized", server->url("/framework/title.html")});
  ASSERT_TRUE(probe);
  auto nav = wait_for_nav(*probe, "main");
  ASSERT_TRUE(nav) << probe->out();
  EXPECT_EQ(*nav, "nav main success=1 status=0 url=" + server->url("/framework/title.html"));

  // The window's title is the builder's, not the page's.
  const std::string window = window_named(kTitle);
  ASSERT_FALSE(window.empty());
  std::string state;
  for (int i = 0; i < 50 && state.find("MAXIMIZED_HORZ") == std::string::npos; ++i) {
    state = x_tool({"xprop", "-id", window, "_NET_WM_STATE"});
    (void)x_tool({"sleep", "0.1"});
  }
  EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << state;
  EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << state;
  const std::string icon = x_tool({"xprop", "-id", window, "_NET_WM_ICON"});
  EXPECT_NE(icon.find("Icon (16 x 16)"), std::string::npos) << icon.substr(0, 200);

  (void)x_tool({"sleep", "0.5"});  // let the engine paint
  auto shot = e2e::take_screenshot("framework-window-maximised");
  EXPECT_TRUE(shot) << shot.error();
}

TEST(FrameworkWindow, RefusesALabelInUseOrOutsideTheAlphabetAndAnAddressThatIsNoUrl) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe = start_probe({"--try-bad-builds", server->url("/framework/title.html")});
  ASSERT_TRUE(probe);
  ASSERT_TRUE(probe->wait_for_output(Stream::Out, "windows ", kLoad)) << probe->out();
  const std::string out = probe->out();
  EXPECT_NE(out.find("bad-build a window with label `main` already exists\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("bad-build window label `` is not made of"), std::string::npos) << out;
  EXPECT_NE(out.find("bad-build window label `with space` is not made of"), std::string::npos)
      << out;
  EXPECT_NE(out.find("bad-build `not a url at all` is not an absolute URL\n"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("bad-build built"), std::string::npos) << out;
  EXPECT_NE(out.find("windows 1\n"), std::string::npos) << out;
}

TEST(FrameworkScripts, InitScriptRunsFirstInTheTopFrameOnlyAndGlobalScriptsInEveryFrame) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe = start_probe(
      {"--global-script",
       "window.__global_ran = true; (window.__script_order = window.__script_order || [])"
       ".push('global');",
       "--init-script",
       "window.__init_ran = true; (window.__script_order = window.__script_order || [])"
       ".push('init');",
       server->url("/framework/scripts.html")});
  ASSERT_TRUE(probe);
  auto top = server->wait_for_report("top", kLoad);
  ASSERT_TRUE(top);
  // The page's first script already sees both, global first.
  EXPECT_EQ(platform::json_bool(top->body, "init"), true);
  EXPECT_EQ(platform::json_bool(top->body, "global"), true);
  const platform::Json* order = platform::json_member(top->body, "order");
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(platform::json_write(*order), R"(["global","init"])");

  const std::string other_origin = "https://a." + std::string(build_settings::kMakerDomain);
  for (const std::string& origin : {server->origin(), other_origin}) {
    SCOPED_TRACE(origin);
    auto frame = server->wait_for_report(
        [&](const e2e::Report& r) { return r.name == "frame" && text(r, "origin") == origin; },
        kLoad);
    ASSERT_TRUE(frame);
    EXPECT_EQ(platform::json_bool(frame->body, "init"), false);
    EXPECT_EQ(platform::json_bool(frame->body, "global"), true);
  }
}

TEST(FrameworkLocalPages, ServesAssetsByPathWithATupleOrigin) {
  auto probe =
      start_probe({"--local", "--asset", "/index.html",
                   "<!doctype html><script>"
                   "__probe_report('origin', self.origin);"
                   "__probe_report('secure', window.isSecureContext);"
                   "fetch('/').then(r => r.text()).then(t => __probe_report('root', t.length > 0));"
                   "fetch('/nothing.html').then(r => __probe_report('missing', r.status),"
                   "                            e => __probe_report('missing', String(e)));"
                   "</script>",
                   "index.html"});
  ASSERT_TRUE(probe);
  auto nav = wait_for_nav(*probe, "main");
  ASSERT_TRUE(nav) << probe->out();
  EXPECT_EQ(*nav, "nav main success=1 status=0 url=lerimont://localhost/index.html");
  EXPECT_TRUE(
      probe->wait_for_output(Stream::Out, "report origin \"lerimont://localhost\"\n", kLoad))
      << probe->out();
  EXPECT_TRUE(probe->wait_for_output(Stream::Out, "report secure true\n", kLoad));
  EXPECT_TRUE(probe->wait_for_output(Stream::Out, "report root true\n", kLoad));
  EXPECT_TRUE(probe->wait_for_output(Stream::Out, "report missing 404\n", kLoad));
}

TEST(FrameworkFailedLoads, ARefusedConnectionReports12AndAPageFromAStringTakesItsPlace) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const std::string retry = server->url("/framework/title.html");
  // Nothing listens on this port in the sandbox.
  auto probe = start_probe({"--offline", "--offline-retry", retry,
                            "https://" + std::string(build_settings::kPanelHost) + ":8444/"});
  ASSERT_TRUE(probe);
  auto nav = wait_for_nav(*probe, "main");
  ASSERT_TRUE(nav) << probe->out();
  EXPECT_NE(nav->find("success=0 status=12 "), std::string::npos) << *nav;
  // The page shown from a string has an opaque origin and no cookies; its
  // own load succeeds, and its location.replace leaves it.
  EXPECT_TRUE(probe->wait_for_output(Stream::Out, "report offline-origin \"null\"\n", kLoad));
  auto shown = wait_for_nav(*probe, "main", 1);
  ASSERT_TRUE(shown) << probe->out();
  EXPECT_NE(shown->find("success=1 status=0 "), std::string::npos) << *shown;
  auto retried = wait_for_nav(*probe, "main", 2);
  ASSERT_TRUE(retried) << probe->out();
  EXPECT_EQ(*retried, "nav main success=1 status=0 url=" + retry);
}

TEST(FrameworkFailedLoads, APortTheEngineRefusesReports12) {
  // The engine shows an empty page for a well-known port of another
  // protocol, without saying that the load failed.
  auto probe =
      start_probe({"--offline", "https://" + std::string(build_settings::kPanelHost) + ":9/"});
  ASSERT_TRUE(probe);
  auto nav = wait_for_nav(*probe, "main");
  ASSERT_TRUE(nav) << probe->out();
  EXPECT_NE(nav->find("success=0 status=12 "), std::string::npos) << *nav;
}

TEST(FrameworkFailedLoads, AnUnknownHostReports13) {
  auto probe = start_probe({"--offline", "https://unlisted.invalid/"});
  ASSERT_TRUE(probe);
  auto nav = wait_for_nav(*probe, "main");
  ASSERT_TRUE(nav) << probe->out();
  EXPECT_NE(nav->find("success=0 status=13 "), std::string::npos) << *nav;
}

TEST(FrameworkFailedLoads, AnUntrustedCertificateReports5) {
  auto server = start_server({.port = 8443, .tls = e2e::Tls::Untrusted});
  ASSERT_TRUE(server);
  auto probe = start_probe({"--offline", server->url("/framework/title.html")});
  ASSERT_TRUE(probe);
  auto nav = wait_for_nav(*probe, "main");
  ASSERT_TRUE(nav) << probe->out();
  EXPECT_NE(nav->find("success=0 status=5 "), std::string::npos) << *nav;
  EXPECT_TRUE(server->requests().empty());
}

TEST(FrameworkFailedLoads, TheEnginesOwnErrorPageIsNoNavigationOfItsOwn) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const std::string next = server->url("/framework/title.html");
  // Without --offline the engine shows its own error page; a second later
  // the probe opens a real page.
  auto probe = start_probe({"--then-navigate", "1000", next, "https://unlisted.invalid/"});
  ASSERT_TRUE(probe);
  auto first = wait_for_nav(*probe, "main", 0);
  ASSERT_TRUE(first) << probe->out();
  EXPECT_NE(first->find("success=0 status=13 "), std::string::npos) << *first;
  auto second = wait_for_nav(*probe, "main", 1);
  ASSERT_TRUE(second) << probe->out();
  EXPECT_EQ(*second, "nav main success=1 status=0 url=" + next);
}

TEST(FrameworkFailedLoads, ACertificateForAnotherNameReports1) {
  // 127.0.0.2 reaches the server, but its certificate does not name it.
  auto server = start_server({.address = "127.0.0.2"});
  ASSERT_TRUE(server);
  auto probe = start_probe({"--offline", "https://127.0.0.2/framework/title.html"});
  ASSERT_TRUE(probe);
  auto nav = wait_for_nav(*probe, "main");
  ASSERT_TRUE(nav) << probe->out();
  EXPECT_NE(nav->find("success=0 status=1 "), std::string::npos) << *nav;
}

TEST(FrameworkFailedLoads, AnHttpErrorAnswerIsASuccessfulNavigation) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe = start_probe({"--offline", server->url("/framework/no-such-page.html")});
  ASSERT_TRUE(probe);
  auto nav = wait_for_nav(*probe, "main");
  ASSERT_TRUE(nav) << probe->out();
  EXPECT_NE(nav->find("success=1 status=0 "), std::string::npos) << *nav;
  EXPECT_FALSE(server->requests_to("/framework/no-such-page.html").empty());
}

TEST(FrameworkData, CookiesPersistAcrossRunsWithTheSameIdentifier) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const std::string url = server->url("/framework/cookie.html");
  {
    auto first = start_probe({"--close-after-navs", "2", url + "?next=/framework/title.html"});
    ASSERT_TRUE(first);
    auto exit = first->wait_for_exit(kLoad);
    ASSERT_TRUE(exit) << first->out();
    EXPECT_EQ(exit->code, 0);
  }
  auto report = server->wait_for_report("cookie", 0ms);
  ASSERT_TRUE(report);
  EXPECT_EQ(text(*report, "before"), "");
  server->clear_records();

  auto second = start_probe({url});
  ASSERT_TRUE(second);
  report = server->wait_for_report("cookie", kLoad);
  ASSERT_TRUE(report);
  EXPECT_EQ(text(*report, "before"), "fw_session=kept");

  // Another identifier keeps its own data.
  server->clear_records();
  auto other = start_probe({"--identifier", "io.orvel.test.other", url});
  ASSERT_TRUE(other);
  report = server->wait_for_report("cookie", kLoad);
  ASSERT_TRUE(report);
  EXPECT_EQ(text(*report, "before"), "");
}

TEST(FrameworkData, ClearingBrowsingDataRemovesCookies) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const std::string url = server->url("/framework/cookie.html");
  {
    auto first = start_probe({"--close-after-navs", "2", url + "?next=/framework/title.html"});
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->wait_for_exit(kLoad)) << first->out();
  }
  server->clear_records();
  // The first page of this run must not touch the cookie itself: a cookie
  // the page writes while the clearing runs may land after it.
  auto probe = start_probe({"--clear-then", url, server->url("/framework/title.html")});
  ASSERT_TRUE(probe);
  ASSERT_TRUE(probe->wait_for_output(Stream::Out, "cleared ok\n", kLoad)) << probe->out();
  auto report = server->wait_for_report("cookie", kLoad);
  ASSERT_TRUE(report) << probe->out();
  // Kept from the first run unless the clearing removed it.
  EXPECT_EQ(text(*report, "before"), "");
  EXPECT_EQ(server->reports().size(), 1u);
}

TEST(FrameworkLifecycle, TheAppExitsZeroWhenItsLastWindowCloses) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe = start_probe({"--close-after-navs", "1", server->url("/framework/title.html")});
  ASSERT_TRUE(probe);
  auto exit = probe->wait_for_exit(kLoad);
  ASSERT_TRUE(exit) << probe->out();
  EXPECT_EQ(exit->code, 0);
  EXPECT_NE(probe->out().find("exit 0\n"), std::string::npos);
}

TEST(FrameworkLifecycle, AnExitRequestFromAWorkerEndsWithItsCode) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe = start_probe({"--exit-code", "3", server->url("/framework/title.html")});
  ASSERT_TRUE(probe);
  auto exit = probe->wait_for_exit(kLoad);
  ASSERT_TRUE(exit) << probe->out();
  EXPECT_EQ(exit->code, 3);
}

TEST(FrameworkLifecycle, ExitCleanupFromAWorkerClosesEveryWindowAndTheAppEndsWithZero) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe =
      start_probe({"--cleanup-from-worker", "--second-window-after-navs", "1",
                   server->url("/framework/title.html"), server->url("/framework/title.html")});
  ASSERT_TRUE(probe);
  auto exit = probe->wait_for_exit(kLoad);
  ASSERT_TRUE(exit) << probe->out();
  EXPECT_EQ(exit->code, 0);
  // Both windows were open when the worker asked.
  EXPECT_NE(probe->out().find("built second\n"), std::string::npos) << probe->out();
}

TEST(FrameworkLifecycle, FocusMovesToANewWindow) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe = start_probe({"--second-window-after-navs", "1", server->url("/framework/title.html"),
                            server->url("/framework/title.html")});
  ASSERT_TRUE(probe);
  ASSERT_TRUE(probe->wait_for_output(Stream::Out, "focus main in\n", kLoad)) << probe->out();
  ASSERT_TRUE(probe->wait_for_output(Stream::Out, "focus second in\n", kLoad)) << probe->out();
  EXPECT_TRUE(probe->wait_for_output(Stream::Out, "focus main out\n", kLoad)) << probe->out();
}

TEST(FrameworkLifecycle, ClosingOneOfTwoWindowsKeepsTheAppRunning) {
  auto server = start_server();
  ASSERT_TRUE(server);
  // The main window closes right after it has opened the second one.
  auto probe = start_probe({"--second-window-after-navs", "1", server->url("/framework/title.html"),
                            "--close-after-navs", "1", server->url("/framework/title.html")});
  ASSERT_TRUE(probe);
  ASSERT_TRUE(wait_for_nav(*probe, "second")) << probe->out();
  EXPECT_TRUE(
      probe->wait_for_output(Stream::Out, "lookup main no window with label `main`\n", kLoad))
      << probe->out();
  EXPECT_TRUE(probe->running());
  EXPECT_EQ(probe->out().find("exit "), std::string::npos) << probe->out();
}

TEST(FrameworkLifecycle, ASecondProcessWithTheSameIdentifierOpensItsOwnWindow) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const std::string url = server->url("/framework/title.html");
  auto first = start_probe({"--title", "first", url});
  ASSERT_TRUE(first);
  ASSERT_TRUE(wait_for_nav(*first, "main")) << first->out();
  auto second = start_probe({"--title", "second", url});
  ASSERT_TRUE(second);
  auto nav = wait_for_nav(*second, "main");
  ASSERT_TRUE(nav) << second->out();
  EXPECT_NE(nav->find("success=1"), std::string::npos);
  EXPECT_TRUE(first->running());
  EXPECT_TRUE(second->running());
  EXPECT_FALSE(window_named("first").empty());
  EXPECT_FALSE(window_named("second").empty());
}

}  // namespace
