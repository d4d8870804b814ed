// Pages of the real shell's main window call commands through the command
// channel: what the grants admit runs and answers, everything else gets the
// refusal text, and a call without the run's key runs nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "build_settings.h"
#include "platform/json/json.h"
#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/fake_programs.h"
#include "tests/e2e/support/start_server.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;
using e2e::Child;
using e2e::TestServer;
using platform::Json;

constexpr auto kReport = 45s;
const std::string kPanel = "https://" + std::string(build_settings::kPanelHost);

using e2e::start_server;

// The sandbox's "which" and "spd-say", recording each run, first on PATH
// for the shell started after them.
class FakeSpeech {
 public:
  FakeSpeech() {
    for (std::string_view name : {"which", "spd-say"}) {
      if (auto installed = e2e::install_fake(name); !installed) ADD_FAILURE() << installed.error();
    }
    e2e::clear_fake_calls();
  }

  // One text a run: the program's name and its arguments, blank-separated.
  [[nodiscard]] static std::vector<std::string> runs() {
    std::vector<std::string> lines;
    for (const auto& call : e2e::fake_calls()) {
      std::string line = call.program;
      for (const auto& arg : call.args) line += " " + arg;
      lines.push_back(std::move(line));
    }
    return lines;
  }

  // Bounded: the speaking run is started without being waited for.
  [[nodiscard]] static std::vector<std::string> wait_for_runs(std::size_t count) {
    for (int i = 0; i < 100 && runs().size() < count; ++i) std::this_thread::sleep_for(100ms);
    return runs();
  }
};

std::unique_ptr<Child> start_shell(const std::string& address) {
  e2e::ChildOptions options;
  options.argv = {ORVEL_SHELL_PATH, address};
  options.env = {{"ORVEL_SHARED_SIGNIN", "0"}, {"LANG", "C.UTF-8"}};
  auto child = Child::start(std::move(options));
  if (!child) {
    ADD_FAILURE() << child.error();
    return nullptr;
  }
  return std::move(*child);
}

// A test page's text as it is on disk.
std::optional<std::string> page_text(const char* path) {
  std::ifstream in(e2e::ServerOptions::default_pages_dir() / (path + 1), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const Json& result(const e2e::Report& report, std::string_view command) {
  static const Json kMissing = Json{{"missing", true}};
  const Json* results = platform::json_member(report.body, "results");
  if (results == nullptr) return kMissing;
  const Json* r = platform::json_member(*results, command);
  return r != nullptr ? *r : kMissing;
}

Json error(std::string_view text) {
  return Json{{"ok", false}, {"error", text}, {"type", "string"}};
}
Json value(Json v) { return Json{{"ok", true}, {"value", std::move(v)}}; }

TEST(CommandChannel, ThePanelPageCallsGrantedCommandsAndReadsEveryRefusal) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto shell = start_shell(kPanel + "/channel/calls.html");
  ASSERT_TRUE(shell);
  auto report = server->wait_for_report("calls", kReport);
  ASSERT_TRUE(report) << shell->out();
  EXPECT_EQ(platform::json_write(report->body["origin"]), "\"" + kPanel + "\"");

  EXPECT_EQ(result(*report, "orvel_app_ready"), value(nullptr));
  for (std::string_view name : {"kesu_devtools", "kesu_private_window", "kesu_set_options"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(result(*report, name), error("Command " + std::string(name) + " not found"));
  }
  EXPECT_EQ(result(*report, "plugin:tray|new"), error("plugin tray not found"));
  EXPECT_EQ(result(*report, "plugin:window|close"),
            error("Command plugin:window|close not allowed by ACL"));
  EXPECT_EQ(result(*report, "Orvel_app_ready"),
            error("Command Orvel_app_ready not allowed by ACL"));
  EXPECT_EQ(result(*report, "orvel_app_ready "),
            error("Command orvel_app_ready  not allowed by ACL"));
  EXPECT_EQ(result(*report, "orvel_app_readyy"),
            error("Command orvel_app_readyy not allowed by ACL"));
  // The window's size is the webview's, as the page itself measures it.
  EXPECT_EQ(result(*report, "plugin:window|inner_size"), value(report->body["inner"]));
  EXPECT_EQ(result(*report, "plugin:window|title"), value("Markets & Quantitative Finance"));
  EXPECT_EQ(result(*report, "plugin:window|is_maximized"), value(true));
  // A point no int can hold lies on no monitor (and must not be converted).
  EXPECT_EQ(result(*report, "plugin:window|monitor_from_point"), value(nullptr));
  EXPECT_EQ(result(*report, "plugin:app|identifier"), value("io.orvel.desktop.lerimont"));
  EXPECT_EQ(result(*report, "plugin:app|version"), value("1.0.0"));
  EXPECT_EQ(result(*report, "plugin:app|supports_multiple_windows"), value(true));
  EXPECT_TRUE(result(*report, "plugin:app|toolkit_version")["value"].is_string());
  EXPECT_EQ(result(*report, "plugin:path|join"), value("a/c"));
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const std::string data =
      data_home != nullptr ? data_home : std::string(std::getenv("HOME")) + "/.local/share";
  EXPECT_EQ(result(*report, "plugin:path|resolve_directory"),
            value(data + "/io.orvel.desktop.lerimont/x/y"));
  EXPECT_EQ(result(*report, "plugin:webview|get_all_webviews"),
            value(Json::array({Json{{"label", "main"}, {"windowLabel", "main"}}})));
  EXPECT_EQ(result(*report, "plugin:webview|internal_toggle_devtools"),
            error("the developer tools are not available in this build"));
  EXPECT_EQ(result(*report, "plugin:image|new"),
            error("plugin:image|new: the image plugin is not available in this shell"));
  EXPECT_EQ(result(*report, "plugin:menu|new"),
            error("plugin:menu|new: the menu plugin is not available in this shell"));
  EXPECT_EQ(result(*report, "plugin:resources|close"), error("resource not found"));
  EXPECT_EQ(result(*report, "event"), (Json{{"n", 7}}));
  EXPECT_EQ(result(*report, "arrayArgs"),
            error("command channel: the arguments are not a JSON object"));
  EXPECT_EQ(result(*report, "hugeArgs"), error("command channel: the arguments are too large"));
  EXPECT_EQ(result(*report, "badEvent"),
            error("invalid event name `bad name`: only letters, digits, `-`, `/`, `:` and `_` "
                  "are allowed"));
}

TEST(CommandChannel, ASubFrameIsJudgedByItsOwnOrigin) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto shell = start_shell(kPanel + "/channel/frames.html");
  ASSERT_TRUE(shell);
  // Admitted by the grants; the readiness command itself wants the panel's
  // own page.
  const Json not_own = {{"ok", false}, {"error", "ready: not the application's own page"}};
  const Json refused = {{"ok", false}, {"error", "Command orvel_app_ready not allowed by ACL"}};
  const Json version_refused = {{"ok", false},
                                {"error", "Command plugin:app|toolkit_version not allowed by ACL"}};
  // A sandboxed frame's origin is "null": dropped, no answer to read.
  const Json dropped = {{"ok", false},
                        {"error", "command channel failed: the call was not answered"}};
  const std::string bremastoli = "https://bremastoli.orvel.example";
  const std::string evil = "https://evil.example";
  struct Case {
    std::string name;
    std::string origin;
    // What the frame's origin getters say once it has overridden them.
    std::string claimed;
    const Json* ready;
    // Null: admitted, with the toolkit's version.
    const Json* version;
  };
  const Case kCases[] = {
      {"bremastoli", bremastoli, bremastoli, &not_own, nullptr},
      {"evil", evil, evil, &refused, &version_refused},
      {"sandboxed", "null", "null", &dropped, &dropped},
      {"bremastoli-lying", bremastoli, evil, &not_own, nullptr},
      {"evil-lying", evil, kPanel, &refused, &version_refused},
      {"sandboxed-lying", "null", kPanel, &dropped, &dropped},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto report = server->wait_for_report("frame-" + c.name, kReport);
    ASSERT_TRUE(report) << shell->out();
    EXPECT_EQ(report->body["origin"], c.origin);
    EXPECT_EQ(report->body["claimed"], c.claimed);
    EXPECT_EQ(result(*report, "ready"), *c.ready);
    if (c.version != nullptr) {
      EXPECT_EQ(result(*report, "version"), *c.version);
    } else {
      EXPECT_TRUE(result(*report, "version")["ok"].get<bool>()) << report->body;
    }
  }
}

TEST(CommandChannel, ThePanelPageOnAnotherPortIsRefused) {
  auto server = start_server({.port = 8443});
  ASSERT_TRUE(server);
  auto shell = start_shell(kPanel + ":8443/channel/calls.html");
  ASSERT_TRUE(shell);
  auto report = server->wait_for_report("calls", kReport);
  ASSERT_TRUE(report) << shell->out();
  EXPECT_EQ(report->body["origin"], kPanel + ":8443");
  EXPECT_EQ(result(*report, "orvel_app_ready"),
            error("Command orvel_app_ready not allowed by ACL"));
  EXPECT_EQ(result(*report, "plugin:window|inner_size"),
            error("Command plugin:window|inner_size not allowed by ACL"));
}

TEST(CommandChannel, ThePanelPageOverPlainHttpIsRefused) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto plain = start_server({.port = 80, .tls = e2e::Tls::None});
  ASSERT_TRUE(plain);
  const std::string http = "http://" + std::string(build_settings::kPanelHost);
  auto shell = start_shell(kPanel + "/channel/calls.html?goto=" + http + "/channel/calls.html");
  ASSERT_TRUE(shell);
  auto report = plain->wait_for_report("calls", kReport);
  ASSERT_TRUE(report) << shell->out();
  EXPECT_EQ(report->body["origin"], http);
  EXPECT_EQ(result(*report, "orvel_app_ready"),
            error("Command orvel_app_ready not allowed by ACL"));
}

TEST(CommandChannel, ACallWithoutTheRunsKeyRunsNothing) {
  FakeSpeech fakes;
  auto server = start_server();
  ASSERT_TRUE(server);
  auto shell = start_shell(kPanel + "/channel/keys.html");
  ASSERT_TRUE(shell);
  auto report = server->wait_for_report("keys", kReport);
  ASSERT_TRUE(report) << shell->out();
  // Dropped: no answer body, the fetch fails as on a network error.
  EXPECT_EQ(report->body["noKey"]["ok"], false) << report->body;
  EXPECT_EQ(report->body["wrongKey"]["ok"], false) << report->body;
  EXPECT_EQ(report->body["speak"], (Json{{"ok", true}, {"value", nullptr}}));
  // Only the proper call ran the speech tool: the probe, the cancel, the
  // speaking.
  const std::vector<std::string> want = {"which spd-say", "spd-say -C",
                                         "spd-say -r 0 -- hello e2e"};
  EXPECT_EQ(fakes.wait_for_runs(3), want);
  std::this_thread::sleep_for(300ms);  // nothing more may come: no event to await
  EXPECT_EQ(fakes.runs(), want);
}

// One of the test's programs on the shell's channel options.
std::unique_ptr<Child> start_probe(std::vector<std::string> argv) {
  e2e::ChildOptions options;
  options.argv = std::move(argv);
  options.env = {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}, {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}};
  auto child = Child::start(std::move(options));
  if (!child) {
    ADD_FAILURE() << child.error();
    return nullptr;
  }
  return std::move(*child);
}

std::unique_ptr<Child> start_local_probe(const std::string& label) {
  return start_probe({LOCAL_PAGE_PROBE, label, std::string(build_settings::kPanelHost)});
}

TEST(CommandChannel, ALocalPageCallsTheCommandsGrantedToLocalPages) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe = start_local_probe("main");
  ASSERT_TRUE(probe);
  auto report = server->wait_for_report("local-main", kReport);
  ASSERT_TRUE(report) << probe->out();
  // A real tuple origin, which the grant for local pages admits.
  EXPECT_EQ(report->body["origin"], "lerimont://localhost");
  EXPECT_EQ(result(*report, "identifier"),
            (Json{{"ok", true}, {"value", "io.orvel.desktop.lerimont"}}));
  // Past the grants; the readiness command itself wants the panel's page.
  EXPECT_EQ(result(*report, "ready"),
            (Json{{"ok", false}, {"error", "ready: not the application's own page"}}));
  // The page's event reached the native listener, whose answer, sent from a
  // worker, reached the page's listener.
  const Json& pong = result(*report, "pong");
  EXPECT_EQ(pong["from"], "worker") << pong;
  EXPECT_TRUE(pong["got"].contains("n")) << pong;
  EXPECT_TRUE(probe->wait_for_output(e2e::Stream::Out, "native e2e/native {\"n\":", 5s));
}

TEST(CommandChannel, AWindowWithAnUngrantedLabelCanCallNothing) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe = start_local_probe("orvel-game");
  ASSERT_TRUE(probe);
  auto report = server->wait_for_report("local-orvel-game", kReport);
  ASSERT_TRUE(report) << probe->out();
  EXPECT_EQ(result(*report, "identifier"),
            (Json{{"ok", false}, {"error", "Command plugin:app|identifier not allowed by ACL"}}));
  EXPECT_EQ(result(*report, "ready"),
            (Json{{"ok", false}, {"error", "Command orvel_app_ready not allowed by ACL"}}));
  // Its listen call was refused too: no event reaches it.
  EXPECT_EQ(result(*report, "pong"), Json(nullptr));
  EXPECT_EQ(result(*report, "emit"),
            (Json{{"ok", false}, {"error", "Command plugin:event|emit not allowed by ACL"}}));
}

TEST(CommandChannel, AnEventAFrameListensToIsNotRunInAPageOfAnotherOrigin) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto plain = start_server({.port = 80, .tls = e2e::Tls::None});
  ASSERT_TRUE(plain);
  const std::string http = "http://" + std::string(build_settings::kPanelHost);
  auto shell = start_shell(kPanel + "/channel/calls.html?goto=" + http + "/channel/overhear.html");
  ASSERT_TRUE(shell);
  auto frame = server->wait_for_report("overhear-frame", kReport);
  ASSERT_TRUE(frame) << shell->out();
  EXPECT_EQ(frame->body["origin"], kPanel);
  // The panel's frame may send the event, but its listen call cannot stand
  // for the page around it.
  EXPECT_EQ(frame->body["sent"], Json::array({true, true, true, true, true})) << frame->body;
  EXPECT_EQ(frame->body["listened"],
            (Json{{"ok", false}, {"error", "listen: only the window's main page hears events"}}))
      << frame->body;
  auto report = plain->wait_for_report("overhear", kReport);
  ASSERT_TRUE(report) << shell->out();
  EXPECT_EQ(report->body["origin"], http);
  EXPECT_EQ(report->body["ready"], true);
  EXPECT_EQ(report->body["heard"], Json(nullptr)) << report->body;
}

TEST(CommandChannel, ADocumentIsHandedOnlyTheEventsItListenedTo) {
  struct Case {
    std::string_view what;
    std::string next_origin;
  };
  const Case kCases[] = {
      {"the same origin", kPanel},
      {"another granted host", "https://" + std::string(build_settings::kBremastoliHost)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto server = start_server();
    ASSERT_TRUE(server);
    auto probe = start_probe({CHANNEL_PROBE, kPanel + "/channel/leave.html?next=" + c.next_origin +
                                                 "/channel/arrive.html"});
    ASSERT_TRUE(probe);
    auto left = server->wait_for_report("leave", kReport);
    ASSERT_TRUE(left) << probe->out();
    const Json& before = left->body["results"];
    // The frame of the page's origin may listen, and the page hears what it
    // listened to; neither is handed the frame's event.
    EXPECT_EQ(before["frameListened"], value(1)) << before;
    EXPECT_EQ(before["frameOnly"], value(nullptr)) << before;
    EXPECT_EQ(before["heard"], "here") << before;
    EXPECT_EQ(before["delivered"], Json::array({"e2e/left-behind"})) << before;
    EXPECT_EQ(before["frameDelivered"], Json::array()) << before;

    auto arrived = server->wait_for_report("arrive", kReport);
    ASSERT_TRUE(arrived) << probe->out();
    EXPECT_EQ(arrived->body["origin"], c.next_origin);
    const Json& after = arrived->body["results"];
    EXPECT_EQ(after["leftBehind"], value(nullptr)) << after;
    EXPECT_EQ(after["heard"], "new") << after;
    EXPECT_EQ(after["delivered"], Json::array({"e2e/arrived"})) << after;
  }
}

TEST(CommandChannel, FramesMadeFromStringsAreJudgedByTheOriginTheyInherit) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto shell = start_shell(kPanel + "/channel/strings.html?name=panel");
  ASSERT_TRUE(shell);
  auto panel = server->wait_for_report("strings-panel", kReport);
  ASSERT_TRUE(panel) << shell->out();
  auto evil = server->wait_for_report("strings-evil", kReport);
  ASSERT_TRUE(evil) << shell->out();
  // srcdoc, a written about:blank, blob: and an about:blank left untouched
  // (called through its own interface) take their creator's origin:
  // admitted where the creator is (it could call the command itself), refused
  // where it is not. A data: frame's origin is opaque: dropped, unanswered.
  const Json dropped = {{"ok", false},
                        {"error", "command channel failed: the call was not answered"}};
  const Json admitted = {{"ok", true}, {"value", "io.orvel.desktop.lerimont"}};
  const Json refused = {{"ok", false},
                        {"error", "Command plugin:app|identifier not allowed by ACL"}};
  const std::string evil_origin = "https://evil.example";
  struct Case {
    e2e::Report* report;
    const char* kind;
    std::string origin;
    const Json* want;
  };
  const Case kCases[] = {
      {&*panel, "srcdoc", kPanel, &admitted},   {&*panel, "blank", kPanel, &admitted},
      {&*panel, "blob", kPanel, &admitted},     {&*panel, "data", "null", &dropped},
      {&*panel, "empty", kPanel, &admitted},    {&*evil, "srcdoc", evil_origin, &refused},
      {&*evil, "blank", evil_origin, &refused}, {&*evil, "blob", evil_origin, &refused},
      {&*evil, "data", "null", &dropped},       {&*evil, "empty", evil_origin, &refused},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.origin + " " + c.kind);
    const Json& frame = c.report->body["frames"][c.kind];
    EXPECT_EQ(frame["origin"], c.origin) << c.report->body;
    EXPECT_EQ(frame["result"], *c.want) << c.report->body;
  }
}

TEST(CommandChannel, AnInvokeKeptFromAFramesEarlierPageSpeaksForNoOne) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto shell = start_shell(kPanel + "/channel/kept.html");
  ASSERT_TRUE(shell);
  auto report = server->wait_for_report("kept", kReport);
  ASSERT_TRUE(report) << shell->out();
  const Json admitted = {{"ok", true}, {"value", "io.orvel.desktop.lerimont"}};
  const Json gone = {{"ok", false},
                     {"error", "command channel: the page that made this call is gone"}};
  const Json refused = {{"ok", false},
                        {"error", "Command plugin:app|identifier not allowed by ACL"}};
  struct Case {
    const char* what;
    const Json* want;
  };
  // The child first shows a panel page, then a page of another origin or
  // another panel page; the panel page's invoke, kept by its parent, no
  // longer speaks for the frame, whose new page is judged by its own origin.
  const Case kCases[] = {
      {"other-before", &admitted}, {"other-kept", &gone}, {"other-own", &refused},
      {"same-before", &admitted},  {"same-kept", &gone},  {"same-own", &admitted},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(result(*report, c.what), *c.want) << report->body;
  }
}

TEST(CommandChannel, APageTheWindowGoesBackToCallsAndHearsAsBefore) {
  auto server = start_server();
  ASSERT_TRUE(server);
  // Pages the engine may keep and show again on going back: the test
  // server's own answers forbid any store.
  for (const char* page : {"/channel/restored.html", "/channel/away.html"}) {
    const auto text = page_text(page);
    ASSERT_TRUE(text) << page;
    server->script(page, {.body = *text,
                          .content_type = "text/html; charset=utf-8",
                          .headers = {{"Cache-Control", "max-age=600"}}});
  }
  auto shell = start_shell(kPanel + "/channel/restored.html");
  ASSERT_TRUE(shell);
  auto report = server->wait_for_report("restored", kReport);
  ASSERT_TRUE(report) << shell->out();
  const Json admitted = {{"ok", true}, {"value", "io.orvel.desktop.lerimont"}};
  EXPECT_EQ(result(*report, "before"), admitted) << report->body;
  EXPECT_EQ(result(*report, "back"), admitted) << report->body;
  EXPECT_EQ(result(*report, "emit"), (Json{{"ok", true}, {"value", nullptr}})) << report->body;
  EXPECT_EQ(result(*report, "event"), Json("again")) << report->body;
}

TEST(CommandChannel, TwoShellsRunningAtOnceEachAnswerTheirOwnPages) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto first = start_shell(kPanel + "/channel/frame.html?name=first");
  ASSERT_TRUE(first);
  auto first_report = server->wait_for_report("frame-first", kReport);
  ASSERT_TRUE(first_report) << first->out();
  // The second process runs its own web processes with its own extension
  // and key, while the first still runs.
  auto second = start_shell(kPanel + "/channel/frame.html?name=second");
  ASSERT_TRUE(second);
  auto second_report = server->wait_for_report("frame-second", kReport);
  ASSERT_TRUE(second_report) << second->out();
  EXPECT_TRUE(first->running());
  for (const auto* report : {&*first_report, &*second_report}) {
    SCOPED_TRACE(report->body["name"].get<std::string>());
    EXPECT_EQ(result(*report, "ready"), value(nullptr)) << report->body;
    EXPECT_TRUE(result(*report, "version")["ok"].get<bool>()) << report->body;
  }
}

TEST(CommandChannel, NoOtherWayToTheChannelsAddressRunsACommand) {
  FakeSpeech fakes;
  auto server = start_server();
  ASSERT_TRUE(server);
  auto shell = start_shell(kPanel + "/channel/transports.html");
  ASSERT_TRUE(shell);
  auto report = server->wait_for_report("transports", kReport);
  ASSERT_TRUE(report) << shell->out();
  EXPECT_EQ(report->body["speak"], (Json{{"ok", true}, {"value", nullptr}}));
  // Only the proper call ran the speech tool.
  const std::vector<std::string> want = {"which spd-say", "spd-say -C", "spd-say -r 0 -- proper"};
  EXPECT_EQ(fakes.wait_for_runs(3), want);
  EXPECT_EQ(fakes.runs(), want);
}

TEST(CommandChannel, ABurstOfTenThousandCallsIsAnsweredInFull) {
  FakeSpeech fakes;
  auto server = start_server();
  ASSERT_TRUE(server);
  auto shell = start_shell(kPanel + "/channel/burst.html");
  ASSERT_TRUE(shell);
  auto report = server->wait_for_report("burst", kReport);
  ASSERT_TRUE(report) << shell->out();
  EXPECT_EQ(report->body["counts"], (Json{{"ok", 10000}})) << report->body;
}

TEST(CommandChannel, APageThatHooksPrototypesAndIntrinsicsLearnsNothingAndItsCallsWork) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto shell = start_probe({CHANNEL_PROBE, kPanel + "/channel/hooks.html"});
  ASSERT_TRUE(shell);
  auto report = server->wait_for_report("hooks", kReport);
  ASSERT_TRUE(report) << shell->out();
  const Json& body = report->body;
  EXPECT_EQ(body["results"]["identifier"], value("io.orvel.desktop.lerimont")) << body;
  EXPECT_EQ(body["results"]["available"], value(false)) << body;
  EXPECT_EQ(body["results"]["refused"],
            (Json{{"ok", false}, {"error", "Command plugin:window|close not allowed by ACL"}}))
      << body;
  EXPECT_TRUE(body["results"]["heard"].contains("n")) << body;
  // Neither the engine nor the interface reached a getter on
  // Object.prototype, and no text any hook was handed is the key.
  EXPECT_EQ(body["gettersHit"], Json::array()) << body;
  EXPECT_EQ(body["stolen"], 0) << body;
}

TEST(CommandChannel, AWebProcessEndedWithCallsPendingLeavesTheShellWorkingForTheNextPage) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe = start_probe({CHANNEL_PROBE, kPanel + "/channel/crash.html"});
  ASSERT_TRUE(probe);
  auto before = server->wait_for_report("crash-before", kReport);
  ASSERT_TRUE(before) << probe->out();
  EXPECT_EQ(before->body["identifier"], value("io.orvel.desktop.lerimont"));
  EXPECT_TRUE(
      probe->wait_for_output(e2e::Stream::Out, "ending the web process with 8 calls held", kReport))
      << probe->out();
  // Their answers go to a process that is gone.
  EXPECT_TRUE(probe->wait_for_output(e2e::Stream::Out,
                                     "answered 8 held calls after the web process ended", kReport))
      << probe->out();
  auto after = server->wait_for_report("crash-after", kReport);
  ASSERT_TRUE(after) << probe->out();
  const Json& results = after->body["results"];
  EXPECT_EQ(results["identifier"], value("io.orvel.desktop.lerimont")) << results;
  EXPECT_EQ(results["ready"], value(nullptr)) << results;
  EXPECT_EQ(results["refused"],
            (Json{{"ok", false}, {"error", "Command plugin:window|close not allowed by ACL"}}))
      << results;
  EXPECT_TRUE(results["heard"].contains("n")) << results;
  EXPECT_TRUE(probe->running());
}

TEST(CommandChannel, NoURISchemeOfTheOldChannelIsRegistered) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe = start_probe({CHANNEL_PROBE, kPanel + "/channel/schemes.html"});
  ASSERT_TRUE(probe);
  auto report = server->wait_for_report("schemes", kReport);
  ASSERT_TRUE(report) << probe->out();
  // The local-page scheme shows what a registered scheme looks like.
  const Json registered = {{"secure", true}, {"cors", true}};
  const Json absent = {{"secure", false}, {"cors", false}};
  EXPECT_EQ(report->body["schemes"]["lerimont"], registered) << report->body;
  EXPECT_EQ(report->body["schemes"]["lerimont-ipc"], absent) << report->body;
}

TEST(CommandChannel, ArgumentsNestedPastTheBoundAreRefusedAndTheShellLives) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto probe = start_probe({CHANNEL_PROBE, kPanel + "/channel/deep.html"});
  ASSERT_TRUE(probe);
  auto report = server->wait_for_report("deep", kReport);
  ASSERT_TRUE(report) << probe->out();
  EXPECT_EQ(report->body["emitted"],
            error("command channel: the arguments nest deeper than 512 levels"))
      << report->body;
  // Far deeper than the page's own JSON writer goes: refused in the page.
  EXPECT_EQ(report->body["deeper"]["ok"], false) << report->body;
  EXPECT_EQ(report->body["after"], value("io.orvel.desktop.lerimont")) << report->body;
}

}  // namespace
