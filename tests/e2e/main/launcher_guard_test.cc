// The launcher guard in the shell's main window: its decision function run in
// a real page over a table of addresses, and the guard acting on real
// navigations, with the test server recording every request.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "build_settings.h"
#include "platform/json/json.h"
#include "tests/e2e/main/shell_process.h"

namespace {

using namespace std::chrono_literals;
using e2e::Report;
using e2e::TestServer;

const std::string kPanel = "https://" + std::string(build_settings::kPanelHost);
const std::string kStart = kPanel + "/app/lerimont?standalone=1&sv=1.0.0.8";
const std::string kGuardPage = "/app/lerimont/guard.html";
constexpr auto kReportTimeout = 30s;

// The shared sign-in stays out of the way: the window opens the start address.
std::unique_ptr<e2e::Child> start_shell_at(const std::string& start) {
  return e2e::start_shell({start}, e2e::shell_env({{"ORVEL_SHARED_SIGNIN", "0"}}));
}

std::string text_of(const Report& report, std::string_view key) {
  const std::string* value = platform::json_string(report.body, key);
  return value != nullptr ? *value : "<no " + std::string(key) + ">";
}

// The bounce count of the record text that a page read from session storage.
std::optional<double> bounce_count(const Report& report) {
  const std::string* record = platform::json_string(report.body, "record");
  if (record == nullptr) return std::nullopt;
  auto parsed = platform::json_parse(*record);
  if (!parsed) return std::nullopt;
  return platform::json_number(*parsed, "n");
}

size_t requests_to(const TestServer& server, std::string_view path, std::string_view query) {
  size_t count = 0;
  for (const auto& request : server.requests()) {
    if (request.path == path && request.query == query) ++count;
  }
  return count;
}

struct Row {
  std::string start;
  std::string here;
  std::string ref;
  std::string expected;
};

std::vector<Row> decision_rows() {
  const std::string other_panel = kPanel + "/app/other";
  std::string upper_host(build_settings::kPanelHost);
  for (char& c : upper_host) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<Row> rows = {
      {kStart, kPanel + "/", "", kStart},
      {kStart, kPanel + "/index.html", "", kStart},
      {kStart, kPanel + "/index.htm", "", kStart},
      {kStart, kPanel + "/home", "", kStart},
      {kStart, kPanel, "", kStart},  // parsed, the root
      {kStart, kPanel + "/#frag", "", kStart},
      {kStart, kPanel + "/#auth=1", "", kStart},  // the fragment is not the query
      {kStart, kPanel + "/?ticket=", "", ""},     // an empty value counts
      {kStart, kPanel + "/?x=1&auth", "", ""},
      {kStart, kPanel + "/?Auth=1", "", kStart},  // names are case-sensitive
      // Inside the own panel.
      {kStart, kPanel + "/app/lerimont", "", ""},
      {kStart, kPanel + "/app/lerimont/", "", ""},
      {kStart, kPanel + "/app/lerimont/chart/1?x=2#y", kPanel + "/", ""},
      // The own path followed by letters is another panel: the referrer decides.
      {kStart, kPanel + "/app/lerimontx", "", ""},
      {kStart, kPanel + "/app/lerimontx", kPanel + "/", kStart},
      // Another panel on the panel host.
      {kStart, other_panel, kPanel + "/", kStart},
      {kStart, other_panel, kPanel + "/home?x=1", kStart},
      {kStart, other_panel, kPanel + "/app/lerimont", ""},
      {kStart, other_panel, "", ""},
      {kStart, other_panel, "https://a.orvel.example/", ""},  // the launcher of another host
      {kStart, other_panel + "?next=/", kPanel + "/", ""},
      // The URL Standard's forms: the default port, the host's case and user
      // information are not the origin's; paths compare exactly, and an
      // encoded slash is no segment boundary.
      {kStart, kPanel + ":443/", "", kStart},
      {kStart, "HTTPS://" + upper_host + "/index.html", "", kStart},
      {kStart, "https://user:pw@" + std::string(build_settings::kPanelHost) + "/", "", kStart},
      {kStart, kPanel + "/HOME", "", ""},
      {kStart, kPanel + "/home/", "", ""},
      {kStart, kPanel + "/app/LERIMONT", "", ""},
      {kStart, kPanel + "/app/lerimont%2Fchart", "", ""},
      {kStart, kPanel + "/app/lerimont%2Fchart", kPanel + "/", kStart},
      {kPanel + "/app/lerimont/", kPanel + "/app/lerimont", "", ""},
      {kStart, kPanel + "/?%61uth=1", "", ""},  // names are read decoded
      {kStart, other_panel, kPanel + ":443/index.html", kStart},
      {kStart, other_panel, "/", ""},  // a relative referrer does not parse
      // Not the guard's business.
      {kStart, "https://a." + std::string(build_settings::kMakerDomain) + "/", "", ""},
      {kStart, kPanel + ":8443/", "", ""},
      {kStart, "http://" + std::string(build_settings::kPanelHost) + "/", "", ""},
      {kPanel + "/lerimont", kPanel + "/", "", ""},
      {kPanel + "/app/", kPanel + "/", "", ""},
      {kPanel + "/app//lerimont", kPanel + "/", "", ""},
      {kPanel + "/app/browser", kPanel + "/", "", ""},
      {kPanel + "/app/browser/x", kPanel + "/", "", ""},
      {kPanel + "/app/browsers", kPanel + "/", "", kPanel + "/app/browsers"},
      // The target is the parsed start address.
      {"HTTPS://" + std::string(build_settings::kPanelHost) + ":443/app/lerimont?a=1#b",
       kPanel + "/", "", kPanel + "/app/lerimont?a=1#b"},
      // Addresses that do not parse.
      {"not an address", kPanel + "/", "", ""},
      {kStart, "not an address", "", ""},
      {kStart, other_panel, "not an address", ""},
      {kStart, "https://[panel/", "", ""},
  };
  for (const char* name :
       {"auth", "next", "redirect", "share", "orvel_sso", "signin", "login", "ticket"}) {
    rows.push_back({kStart, kPanel + "/?" + name + "=x", "", ""});
  }
  return rows;
}

TEST(LauncherGuard, DecidesInARealPageAsTheTableSays) {
  const auto rows = decision_rows();
  platform::Json inputs = platform::Json::array();
  for (const auto& row : rows) inputs.push_back({row.start, row.here, row.ref});
  auto server = e2e::start_shell_pages_server();
  ASSERT_TRUE(server);
  server->script("/__e2e/rows", {.body = platform::json_write(inputs)});
  auto shell = start_shell_at(kPanel + "/app/lerimont/table.html");
  ASSERT_TRUE(shell);

  auto report = server->wait_for_report("decisions", kReportTimeout);
  ASSERT_TRUE(report) << e2e::heard(*server);
  EXPECT_EQ(text_of(*report, "type"), "function");
  const platform::Json* answers = platform::json_member(report->body, "answers");
  ASSERT_TRUE(answers != nullptr && answers->is_array() && answers->size() == rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("start " + rows[i].start + ", here " + rows[i].here + ", ref " + rows[i].ref);
    ASSERT_TRUE((*answers)[i].is_string()) << (*answers)[i].dump();
    EXPECT_EQ((*answers)[i].get<std::string>(), rows[i].expected);
  }
}

// The shell started at the scenario page with ?case=`name`; it has made its
// first load (and prepared the session storage) once `first` is there.
struct GuardRun {
  std::unique_ptr<TestServer> server;
  std::unique_ptr<e2e::Child> shell;
  std::string start;
  std::optional<Report> first;
};

GuardRun start_guard_case(const std::string& name) {
  GuardRun run;
  run.server = e2e::start_shell_pages_server();
  if (!run.server) return run;
  run.start = kPanel + kGuardPage + "?case=" + name;
  run.shell = start_shell_at(run.start);
  if (!run.shell) return run;
  run.first = run.server->wait_for_report(
      [](const Report& r) {
        return r.name == "guard-page" && platform::json_bool(r.body, "first") == true;
      },
      kReportTimeout);
  if (!run.first) ADD_FAILURE() << "the scenario page never loaded:\n" << e2e::heard(*run.server);
  return run;
}

// The scenario page's report from a load that came back after a bounce.
std::optional<Report> wait_for_return(GuardRun& run) {
  auto back = run.server->wait_for_report(
      [](const Report& r) {
        return r.name == "guard-page" && platform::json_bool(r.body, "first") == false;
      },
      kReportTimeout);
  if (!back) ADD_FAILURE() << "no bounce back to the start address:\n" << e2e::heard(*run.server);
  return back;
}

// The launcher's report. A launcher page that the guard replaces may still
// report its load before the next page takes over: the cases that wait for
// it are those where the guard has nothing to replace it with.
std::optional<Report> wait_for_launcher(GuardRun& run) {
  auto launcher = run.server->wait_for_report("launcher", kReportTimeout);
  if (!launcher) ADD_FAILURE() << "the launcher never loaded:\n" << e2e::heard(*run.server);
  return launcher;
}

TEST(LauncherGuard, SendsTheLauncherBackToTheStartAddressWithoutAHistoryEntry) {
  auto run = start_guard_case("root");
  ASSERT_TRUE(run.first);
  auto back = wait_for_return(run);
  ASSERT_TRUE(back);
  EXPECT_EQ(text_of(*back, "href"), run.start);
  EXPECT_EQ(text_of(*back, "referrer"), kPanel + "/");
  // One entry for the page's own step to the launcher, none for the bounce.
  EXPECT_EQ(platform::json_number(back->body, "history_length"),
            *platform::json_number(run.first->body, "history_length") + 1);
  EXPECT_EQ(bounce_count(*back), 1);
  EXPECT_EQ(requests_to(*run.server, "/", ""), 1u) << e2e::heard(*run.server);
}

TEST(LauncherGuard, SendsBackAPanelThatTheLauncherMovedOnTo) {
  auto run = start_guard_case("via-launcher");
  ASSERT_TRUE(run.first);
  // The launcher with a sign-in parameter is left alone and moves on itself.
  auto launcher = wait_for_launcher(run);
  ASSERT_TRUE(launcher);
  EXPECT_EQ(text_of(*launcher, "href"), kPanel + "/?auth=1");
  auto back = wait_for_return(run);
  ASSERT_TRUE(back);
  EXPECT_EQ(text_of(*back, "href"), run.start);
  EXPECT_EQ(text_of(*back, "referrer"), kPanel + "/app/other");
  EXPECT_EQ(bounce_count(*back), 1);
  EXPECT_EQ(requests_to(*run.server, "/app/other", ""), 1u) << e2e::heard(*run.server);
}

TEST(LauncherGuard, BouncesAStartAddressThatLeadsToTheLauncherThreeTimesThenStays) {
  auto server = e2e::start_shell_pages_server();
  ASSERT_TRUE(server);
  // Each visit to the launcher is numbered: a page that the guard replaces
  // may still get to report its load before the next page takes over.
  const std::string start_path = "/app/lerimont/moved";
  for (int visit = 1; visit <= 4; ++visit) {
    server->script_once(
        start_path, {.status = 302, .headers = {{"Location", "/?visit=" + std::to_string(visit)}}});
  }
  server->script(start_path, {.status = 302, .headers = {{"Location", "/?visit=more"}}});
  auto shell = start_shell_at(kPanel + start_path);
  ASSERT_TRUE(shell);

  auto launcher = server->wait_for_report(
      [](const Report& r) { return r.name == "launcher" && text_of(r, "href").ends_with("=4"); },
      kReportTimeout);
  ASSERT_TRUE(launcher) << e2e::heard(*server);
  // The fourth visit's guard found three bounces and left the record alone.
  EXPECT_EQ(bounce_count(*launcher), 3);
  EXPECT_EQ(server->requests_to(start_path).size(), 4u) << e2e::heard(*server);
  EXPECT_EQ(server->requests_to("/").size(), 4u) << e2e::heard(*server);
}

TEST(LauncherGuard, ARecordOfThreeRecentBouncesKeepsTheWindowOnTheLauncher) {
  auto run = start_guard_case("fresh-record");
  ASSERT_TRUE(run.first);
  auto launcher = wait_for_launcher(run);
  ASSERT_TRUE(launcher);
  EXPECT_EQ(text_of(*launcher, "href"), kPanel + "/");
  // Untouched: the guard stopped before writing.
  EXPECT_EQ(text_of(*launcher, "record"), text_of(*run.first, "record"));
  EXPECT_EQ(requests_to(*run.server, kGuardPage, "case=fresh-record"), 1u)
      << e2e::heard(*run.server);
}

TEST(LauncherGuard, ARecordFifteenSecondsOldCountsAsNoBounce) {
  auto run = start_guard_case("old-record");
  ASSERT_TRUE(run.first);
  EXPECT_EQ(bounce_count(*run.first), 3);
  auto back = wait_for_return(run);
  ASSERT_TRUE(back);
  EXPECT_EQ(text_of(*back, "href"), run.start);
  EXPECT_EQ(bounce_count(*back), 1);
}

// Without a usable session storage the count goes into the address.
TEST(LauncherGuard, UnusableSessionStorageCountsInTheAddress) {
  for (const std::string name : {"not-json", "full-storage"}) {
    SCOPED_TRACE(name);
    auto run = start_guard_case(name);
    ASSERT_TRUE(run.first);
    if (name == "full-storage") {
      ASSERT_EQ(platform::json_bool(run.first->body, "filled"), true);
    }
    auto back = wait_for_return(run);
    ASSERT_TRUE(back);
    EXPECT_EQ(text_of(*back, "href"), run.start + "&ovb=1");
    if (name == "not-json") {
      EXPECT_EQ(text_of(*back, "record"), "not json");
    }
  }
}

TEST(LauncherGuard, AnAddressCountOfTwoKeepsTheWindowOnTheLauncher) {
  auto run = start_guard_case("ovb-2");
  ASSERT_TRUE(run.first);
  auto launcher = wait_for_launcher(run);
  ASSERT_TRUE(launcher);
  EXPECT_EQ(text_of(*launcher, "href"), kPanel + "/?ovb=2");
  // A bounce would have been requested by the time the launcher has loaded.
  EXPECT_EQ(requests_to(*run.server, kGuardPage, "case=ovb-2"), 1u) << e2e::heard(*run.server);
  for (const auto& request : run.server->requests()) {
    EXPECT_EQ(request.query.find("ovb=3"), std::string::npos) << request.path;
  }
}

// The engine injects the init script into the top frame only: a sub-frame has
// no bridge and no decision function, and the guard never acts there, not
// even on the launcher.
TEST(LauncherGuard, ASubFrameOnTheLauncherIsLeftAlone) {
  auto server = e2e::start_shell_pages_server();
  ASSERT_TRUE(server);
  auto shell = start_shell_at(kPanel + "/app/lerimont/framed.html");
  ASSERT_TRUE(shell);

  auto top = server->wait_for_report("framed-top", kReportTimeout);
  ASSERT_TRUE(top) << e2e::heard(*server);
  EXPECT_EQ(platform::json_bool(top->body, "has_bridge"), true);
  EXPECT_EQ(platform::json_bool(top->body, "has_scope_target"), true);
  auto frame = server->wait_for_report("launcher", kReportTimeout);
  ASSERT_TRUE(frame) << e2e::heard(*server);
  EXPECT_EQ(platform::json_bool(frame->body, "top"), false);
  EXPECT_EQ(platform::json_bool(frame->body, "guard_ran"), false);
  EXPECT_EQ(platform::json_bool(frame->body, "has_bridge"), false);
  EXPECT_EQ(platform::json_bool(frame->body, "has_scope_target"), false);
  const platform::Json* record = platform::json_member(frame->body, "record");
  EXPECT_TRUE(record != nullptr && record->is_null()) << "the guard wrote a bounce record";
  EXPECT_EQ(requests_to(*server, "/app/lerimont/framed.html", ""), 1u) << e2e::heard(*server);
}

}  // namespace
