// The window commands in real windows under the sandbox's window manager:
// the test drives each window's page (pages/app/lerimont/driver.html) and
// reads the windows' state from outside, as the window manager sees them.
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "build_settings.h"
#include "platform/json/json.h"
#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/processes.h"
#include "tests/e2e/support/start_server.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;
using e2e::Child;
using e2e::TestServer;
using platform::Json;

const std::string kPanel = "https://" + std::string(build_settings::kPanelHost);
const std::string kPanelAddress = kPanel + "/app/lerimont?standalone=1&sv=1.0.0.8";
const std::string kDriver = kPanel + "/app/lerimont/driver.html";
constexpr std::string_view kMainTitle = "Markets & Quantitative Finance";
constexpr auto kReady = 45s;
constexpr auto kSettle = 10s;

std::string run(std::vector<std::string> argv) {
  auto result = e2e::run_to_end({.argv = std::move(argv), .echo = false}, 10s);
  return result ? result->out : "";
}

// Polls the X server, or the processes, until `done`: there is no event to
// wait for.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

// The numbers after "=" in xprop's answer ("_NET_FRAME_EXTENTS(CARDINAL) =
// 1, 1, 20, 5"); empty when the property is not set.
std::vector<long> xprop_numbers(std::vector<std::string> argv) {
  const std::string out = run(std::move(argv));
  std::vector<long> numbers;
  const size_t eq = out.find(" = ");
  if (eq == std::string::npos) return numbers;
  std::istringstream in(out.substr(eq + 3));
  for (std::string item; std::getline(in, item, ',');) {
    try {
      numbers.push_back(std::stol(item, nullptr, 0));
    } catch (...) {
      return {};
    }
  }
  return numbers;
}

struct Rect {
  long x = 0;
  long y = 0;
  long width = 0;
  long height = 0;
};

// One top-level window of a shell, as the window manager lists it.
struct XWindow {
  std::string id;  // "0x01200003"
  long pid = 0;
  std::string title;
};

std::vector<XWindow> all_windows() {
  std::istringstream lines(run({"wmctrl", "-l", "-p"}));
  std::vector<XWindow> windows;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    XWindow w;
    std::string desktop;
    std::string machine;
    fields >> w.id >> desktop >> w.pid >> machine;
    std::getline(fields >> std::ws, w.title);
    windows.push_back(std::move(w));
  }
  return windows;
}

std::vector<XWindow> windows_of(pid_t pid) {
  std::vector<XWindow> mine;
  for (auto& w : all_windows()) {
    if (w.pid == pid) mine.push_back(std::move(w));
  }
  return mine;
}

std::optional<XWindow> wait_for_window(pid_t pid, std::string_view title,
                                       std::chrono::milliseconds timeout = 30s) {
  std::optional<XWindow> found;
  (void)wait_until(
      [&] {
        for (auto& w : windows_of(pid)) {
          if (w.title == title) found = std::move(w);
        }
        return found.has_value();
      },
      timeout);
  return found;
}

// The page's area: the client window, whose only child is the webview.
Rect inner_rect(const XWindow& w) {
  std::istringstream lines(run({"xwininfo", "-id", w.id}));
  Rect r;
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.rfind(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    const long value = std::atol(line.c_str() + colon + 1);
    if (key.ends_with("Absolute upper-left X")) r.x = value;
    if (key.ends_with("Absolute upper-left Y")) r.y = value;
    if (key.ends_with("Width")) r.width = value;
    if (key.ends_with("Height")) r.height = value;
  }
  return r;
}

// The whole window, frame included: left, right, top, bottom extents
// around the page's area.
Rect outer_rect(const XWindow& w) {
  const Rect inner = inner_rect(w);
  auto e = xprop_numbers({"xprop", "-id", w.id, "_NET_FRAME_EXTENTS"});
  if (e.size() != 4) e = {0, 0, 0, 0};
  return Rect{inner.x - e[0], inner.y - e[2], inner.width + e[0] + e[1],
              inner.height + e[2] + e[3]};
}

std::string wm_state(const XWindow& w) { return run({"xprop", "-id", w.id, "_NET_WM_STATE"}); }

bool has_state(const XWindow& w, std::string_view state) {
  return wm_state(w).find(state) != std::string::npos;
}

// "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x1200003"
long active_window() {
  const std::string out = run({"xprop", "-root", "_NET_ACTIVE_WINDOW"});
  const size_t hash = out.find("# ");
  if (hash == std::string::npos) return 0;
  return std::strtol(out.c_str() + hash + 2, nullptr, 16);
}

bool is_active(const XWindow& w) { return active_window() == std::stol(w.id, nullptr, 16); }

Rect work_area() {
  auto a = xprop_numbers({"xprop", "-root", "_NET_WORKAREA"});
  if (a.size() < 4) return {};
  return Rect{a[0], a[1], a[2], a[3]};
}

std::string describe(const Rect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
         "+" + std::to_string(r.y);
}

// The whole window in the middle of the work area, to the pixel that an odd
// difference leaves over.
bool centred(const Rect& outer, const Rect& area) {
  const long dx = 2 * (outer.x - area.x) + outer.width - area.width;
  const long dy = 2 * (outer.y - area.y) + outer.height - area.height;
  return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

// The processes under `parent` that run the shell (a zombie too: its name
// stays until it is reaped).
std::vector<pid_t> shells_under(pid_t parent) {
  const std::string shell = std::filesystem::path(ORVEL_SHELL_PATH).filename().string();
  std::vector<pid_t> found;
  for (pid_t pid : e2e::children_of(parent)) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    // The kernel keeps 15 bytes of the name.
    if (name == shell.substr(0, 15)) found.push_back(pid);
  }
  return found;
}

// A shell whose windows show the driver page; `run` and `call` act in the
// window whose page was opened with "?as=<name>".
class Shell {
 public:
  static std::unique_ptr<Shell> start(TestServer& server,
                                      std::string address = kDriver + "?as=main") {
    e2e::ChildOptions options;
    options.argv = {ORVEL_SHELL_PATH, std::move(address)};
    options.env = {{"ORVEL_SHARED_SIGNIN", "0"}, {"LANG", "C.UTF-8"}};
    auto child = Child::start(std::move(options));
    if (!child) {
      ADD_FAILURE() << child.error();
      return nullptr;
    }
    return std::unique_ptr<Shell>(new Shell(server, std::move(*child)));
  }

  [[nodiscard]] pid_t pid() const { return child_->pid(); }
  Child& child() { return *child_; }

  // The result of the step's script, or a text naming what did not come.
  Json run(const std::string& window, const std::string& js,
           std::chrono::milliseconds timeout = 20s) {
    const int id = next_step_++;
    server_.script_once("/e2e-step/" + window, {.body = Json{{"id", id}, {"js", js}}.dump()});
    auto report = server_.wait_for_report(window + "-" + std::to_string(id), timeout);
    if (!report) return Json("no answer from " + window + " to: " + js);
    return report->body["result"];
  }

  // A step that ends the window's page before an answer could reach it
  // (closing the window, leaving the page) is only sent; the test looks for
  // what it did.
  void send(const std::string& window, const std::string& js) {
    const Json step = {{"id", next_step_++}, {"js", js}};
    server_.script_once("/e2e-step/" + window, {.body = step.dump()});
  }

  void close(const std::string& window) {
    send(window, "call('orvel_window_ctl', {op: 'close'});");
  }

  Json call(const std::string& window, std::string_view command,
            const Json& args = Json::object()) {
    return run(window, "return await call(" + Json(command).dump() + ", " + args.dump() + ");");
  }

 private:
  Shell(TestServer& server, std::unique_ptr<Child> child)
      : server_(server), child_(std::move(child)) {}

  TestServer& server_;
  std::unique_ptr<Child> child_;
  int next_step_ = 0;
};

Json ok(Json value = nullptr) { return Json{{"ok", true}, {"value", std::move(value)}}; }
Json failed(std::string_view text) { return Json{{"ok", false}, {"error", text}}; }

std::unique_ptr<TestServer> start_server() {
  return e2e::start_server({.pages_dir = ORVEL_WINDOWS_E2E_PAGES_DIR});
}

class WindowCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // For the clipboard only; the test shows no window of its own.
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  }

  void SetUp() override {
    server_ = start_server();
    ASSERT_TRUE(server_);
    shell_ = Shell::start(*server_);
    ASSERT_TRUE(shell_);
    ASSERT_TRUE(server_->wait_for_report("ready-main", kReady)) << "the main page never loaded";
    auto main = wait_for_window(shell_->pid(), kMainTitle);
    ASSERT_TRUE(main);
    main_ = *main;
  }

  // Opens a further window on the driver page as `name`, and waits for it.
  std::optional<XWindow> open_driver(const std::string& name, Json args) {
    args["url"] = kDriver + "?as=" + name;
    const Json answer = shell_->call("main", "orvel_open_window", args);
    if (answer != ok()) {
      ADD_FAILURE() << answer;
      return std::nullopt;
    }
    if (!server_->wait_for_report("ready-" + name, kReady)) {
      ADD_FAILURE() << name << " never loaded";
      return std::nullopt;
    }
    const std::string title = args.contains("title") ? args["title"].get<std::string>() : "اورول";
    return wait_for_window(shell_->pid(), title);
  }

  std::unique_ptr<TestServer> server_;
  std::unique_ptr<Shell> shell_;
  XWindow main_;
};

TEST_F(WindowCommands, TheMainWindowGoesFullScreenMaximisedFramelessAndBackToItsSize) {
  ASSERT_TRUE(
      wait_until([&] { return has_state(main_, "_NET_WM_STATE_MAXIMIZED_HORZ"); }, kSettle));

  EXPECT_EQ(shell_->call("main", "orvel_window_ctl", {{"op", "fullscreen"}}), ok());
  EXPECT_TRUE(wait_until([&] { return has_state(main_, "_NET_WM_STATE_FULLSCREEN"); }, kSettle))
      << wm_state(main_);

  // From full screen and maximised at once: restored, 1280 x 800, the whole
  // window centred on the work area.
  EXPECT_EQ(shell_->call("main", "orvel_window_ctl", {{"op", "size"}}), ok());
  const Rect area = work_area();
  EXPECT_TRUE(wait_until(
      [&] {
        const Rect inner = inner_rect(main_);
        return !has_state(main_, "FULLSCREEN") && !has_state(main_, "MAXIMIZED") &&
               inner.width == 1280 && inner.height == 800 && centred(outer_rect(main_), area);
      },
      kSettle))
      << wm_state(main_) << " inner " << describe(inner_rect(main_)) << " outer "
      << describe(outer_rect(main_)) << " work area " << describe(area);

  EXPECT_EQ(shell_->call("main", "orvel_window_ctl", {{"op", "maximize"}}), ok());
  EXPECT_TRUE(wait_until(
      [&] {
        return has_state(main_, "_NET_WM_STATE_MAXIMIZED_VERT") &&
               has_state(main_, "_NET_WM_STATE_MAXIMIZED_HORZ");
      },
      kSettle))
      << wm_state(main_);

  const auto extents = [&] {
    return xprop_numbers({"xprop", "-id", main_.id, "_NET_FRAME_EXTENTS"});
  };
  EXPECT_EQ(shell_->call("main", "orvel_window_ctl", {{"op", "frameless"}}), ok());
  EXPECT_TRUE(wait_until([&] { return extents() == std::vector<long>{0, 0, 0, 0}; }, kSettle));
  EXPECT_EQ(shell_->call("main", "orvel_window_ctl", {{"op", "framed"}}), ok());
  EXPECT_TRUE(wait_until(
      [&] {
        auto e = extents();
        return e.size() == 4 && e[2] > 0;
      },
      kSettle));

  // The main window's own minimum outweighs the command's.
  EXPECT_EQ(
      shell_->call("main", "orvel_window_ctl", {{"op", "size"}, {"width", 100}, {"height", 100}}),
      ok());
  EXPECT_TRUE(wait_until(
      [&] {
        const Rect inner = inner_rect(main_);
        return inner.width == 480 && inner.height == 360;
      },
      kSettle))
      << describe(inner_rect(main_));
}

TEST_F(WindowCommands, WordsThatAreNoOpAndArgumentsOfTheWrongTypeChangeNothing) {
  for (std::string_view op : {" size", "Size", "", "minimize"}) {
    SCOPED_TRACE(op);
    EXPECT_EQ(shell_->call("main", "orvel_window_ctl", {{"op", op}}),
              failed("orvel_window_ctl: unknown op"));
  }
  EXPECT_EQ(shell_->call("main", "orvel_window_ctl", {{"op", "close"}, {"width", "800"}}),
            failed("invalid args `width` for command `orvel_window_ctl`: invalid type: string, "
                   "expected a number"));
  // Still there and still answering.
  EXPECT_EQ(shell_->run("main", "return location.href;"), kDriver + "?as=main");
  EXPECT_TRUE(wait_for_window(shell_->pid(), kMainTitle, 1s));
  EXPECT_TRUE(has_state(main_, "_NET_WM_STATE_MAXIMIZED_HORZ")) << wm_state(main_);
}

TEST_F(WindowCommands, FrontTakesTheFocusBackFromAnotherProgramAndCloseEndsTheShell) {
  auto other = Child::start({.argv = {"xmessage", "-title", "other-client", "another program"}});
  ASSERT_TRUE(other) << other.error();
  std::optional<XWindow> message;
  ASSERT_TRUE(wait_until(
      [&] {
        for (auto& w : all_windows()) {
          if (w.title == "other-client") message = w;
        }
        return message.has_value();
      },
      kSettle));
  (void)run({"xdotool", "windowactivate", "--sync", message->id});
  ASSERT_TRUE(wait_until([&] { return is_active(*message); }, kSettle));

  EXPECT_EQ(shell_->call("main", "orvel_window_ctl", {{"op", "front"}}), ok());
  EXPECT_TRUE(wait_until([&] { return is_active(main_); }, kSettle))
      << "active: " << active_window() << ", main: " << main_.id;
  (*other)->end();

  // The last window: the shell ends with it, and ends well.
  shell_->close("main");
  auto status = shell_->child().wait_for_exit(15s);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
}

TEST_F(WindowCommands, FrontBringsBackAMinimisedWindow) {
  auto game = open_driver("m", {{"label", "private-m"}, {"title", "Minimised"}});
  ASSERT_TRUE(game);
  (void)run({"xdotool", "windowminimize", "--sync", game->id});
  ASSERT_TRUE(wait_until([&] { return has_state(*game, "_NET_WM_STATE_HIDDEN"); }, kSettle))
      << wm_state(*game);

  EXPECT_EQ(shell_->call("m", "orvel_window_ctl", {{"op", "front"}}), ok());
  EXPECT_TRUE(wait_until(
      [&] { return !has_state(*game, "_NET_WM_STATE_HIDDEN") && is_active(*game); }, kSettle))
      << wm_state(*game);
}

// Without a frame the page's area is the whole window.
TEST_F(WindowCommands, AFramelessWindowIsCentredAtItsNewSize) {
  auto game = open_driver("f", {{"label", "private-f"}, {"title", "Frameless"}});
  ASSERT_TRUE(game);
  EXPECT_EQ(shell_->call("f", "orvel_window_ctl", {{"op", "frameless"}}), ok());
  EXPECT_EQ(
      shell_->call("f", "orvel_window_ctl", {{"op", "size"}, {"width", 700}, {"height", 500}}),
      ok());
  const Rect area = work_area();
  EXPECT_TRUE(wait_until(
      [&] {
        const Rect inner = inner_rect(*game);
        return inner.width == 700 && inner.height == 500 && centred(inner, area);
      },
      kSettle))
      << describe(inner_rect(*game)) << " work area " << describe(area);
}

TEST_F(WindowCommands, AFurtherWindowHasItsLabelTitleSizeAndTheMainPagesCookie) {
  EXPECT_EQ(shell_->run("main", "document.cookie = 'e2e-from-main=1; Secure; path=/'; return 1;"),
            Json(1));
  auto game = open_driver(
      "a", {{"label", "private-a"}, {"title", "Game A"}, {"width", 900}, {"height", 600}});
  ASSERT_TRUE(game);
  EXPECT_EQ(inner_rect(*game).width, 900);
  EXPECT_EQ(inner_rect(*game).height, 600);
  EXPECT_TRUE(wait_until([&] { return is_active(*game); }, kSettle));

  auto ready = server_->wait_for_report("ready-a", 1s);
  ASSERT_TRUE(ready);
  // The panel address, not the window's own, and no boot language.
  EXPECT_EQ(ready->body["panel_url"], kPanelAddress);
  EXPECT_EQ(ready->body["has_boot_lang"], false);
  EXPECT_EQ(ready->body["inner"], (Json{{"width", 900}, {"height", 600}}));
  auto first = server_->wait_for_request(
      [](const e2e::RecordedRequest& r) { return r.query == "as=a"; }, 1s);
  ASSERT_TRUE(first);
  EXPECT_NE(first->header("Cookie").value_or("").find("e2e-from-main=1"), std::string::npos);

  // Its label admits it to the granted commands, but it is not the own page.
  EXPECT_EQ(shell_->call("a", "plugin:window|title"), ok("Game A"));

  // The same label again: brought to the front on its own page, nothing
  // opened or loaded.
  EXPECT_EQ(shell_->call("main", "orvel_window_ctl", {{"op", "front"}}), ok());
  ASSERT_TRUE(wait_until([&] { return is_active(main_); }, kSettle));
  server_->clear_records();
  EXPECT_EQ(shell_->call("main", "orvel_open_window",
                         {{"url", kDriver + "?as=elsewhere"},
                          {"label", "private-a"},
                          {"title", "Other"},
                          {"width", 500}}),
            ok());
  EXPECT_TRUE(wait_until([&] { return is_active(*game); }, kSettle));
  EXPECT_EQ(shell_->run("a", "return location.href;"), kDriver + "?as=a");
  EXPECT_TRUE(server_->requests_to("/app/lerimont/driver.html").empty());
  EXPECT_EQ(windows_of(shell_->pid()).size(), 2U);
  EXPECT_EQ(inner_rect(*game).width, 900);

  // "main" opens nothing: it fronts the main window.
  EXPECT_EQ(shell_->call("main", "orvel_open_window",
                         {{"url", kDriver + "?as=never"}, {"label", "main"}}),
            ok());
  EXPECT_TRUE(wait_until([&] { return is_active(main_); }, kSettle));
  EXPECT_EQ(windows_of(shell_->pid()).size(), 2U);
}

TEST_F(WindowCommands, ASizeInAFurtherWindowIsClampedAndTwoOpensOfOneLabelGiveOneWindow) {
  auto sized = open_driver("s", {{"label", "private-s"}, {"title", "Sized"}, {"width", 100}});
  ASSERT_TRUE(sized);
  // The command's lower bound for a new window.
  EXPECT_EQ(inner_rect(*sized).width, 480);
  EXPECT_EQ(inner_rect(*sized).height, 800);
  EXPECT_EQ(
      shell_->call("s", "orvel_window_ctl", {{"op", "size"}, {"width", 100}, {"height", 100000}}),
      ok());
  EXPECT_TRUE(wait_until(
      [&] {
        const Rect inner = inner_rect(*sized);
        return inner.width == 320 && inner.height == 4320;
      },
      kSettle))
      << describe(inner_rect(*sized));

  // Both calls may find no window; the second build then meets the label in
  // use.
  const Json both = shell_->run("main", R"(
    const args = { url: location.origin + "/app/lerimont/driver.html?as=twice",
                   label: "private-twice", title: "Twice" };
    return await Promise.all([call("orvel_open_window", args), call("orvel_open_window", args)]);
  )");
  ASSERT_TRUE(both.is_array()) << both;
  int opened = 0;
  for (const Json& answer : both) {
    if (answer == ok()) {
      ++opened;
    } else {
      EXPECT_EQ(answer, failed("a window with label `private-twice` already exists"));
    }
  }
  EXPECT_GE(opened, 1);
  ASSERT_TRUE(server_->wait_for_report("ready-twice", kReady));
  ASSERT_TRUE(wait_for_window(shell_->pid(), "Twice"));
  int twice = 0;
  for (const auto& w : windows_of(shell_->pid())) twice += w.title == "Twice" ? 1 : 0;
  EXPECT_EQ(twice, 1);
}

TEST_F(WindowCommands, AFailedLoadInAFurtherWindowShowsTheEnginesOwnPage) {
  EXPECT_EQ(shell_->call("main", "orvel_open_window",
                         {{"url", kPanel + ":8444/nothing-listens"},
                          {"label", "private-f"},
                          {"title", "Failing"}}),
            ok());
  auto failing = wait_for_window(shell_->pid(), "Failing");
  ASSERT_TRUE(failing);
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  std::string text;
  EXPECT_TRUE(wait_until(
      [&] {
        (void)run({"xdotool", "windowactivate", "--sync", failing->id});
        (void)run({"xdotool", "key", "--clearmodifiers", "ctrl+a", "ctrl+c"});
        gchar* copied = gtk_clipboard_wait_for_text(clipboard);
        text = copied != nullptr ? copied : "";
        g_free(copied);
        return !text.empty();
      },
      kSettle));
  EXPECT_EQ(text.find("cannot be reached"), std::string::npos) << text;
  EXPECT_EQ(text.find("error 12"), std::string::npos) << text;
  EXPECT_NE(text.find("onnect"), std::string::npos) << text;  // "Could not connect", say
}

// Pings the page's bridge once and gives the number of pongs. No pong is an
// answer too, so the wait is bounded by the page's own speech probe made
// after the ping: its answer comes after the bridge's, and a pong posted on
// that answer is handled before two more rounds of this window's messages.
constexpr std::string_view kPongsForOnePing = R"(
  let pongs = 0;
  addEventListener("message", (e) => { if (e.data && e.data.type === "orvel.tts.pong") ++pongs; });
  const settle = () => new Promise((resolve) => {
    const marker = Math.random();
    addEventListener("message", function handler(e) {
      if (e.data && e.data.e2e_marker === marker) {
        removeEventListener("message", handler);
        resolve();
      }
    });
    postMessage({ e2e_marker: marker }, "*");
  });
  // The channel's first call of the page is out of the way first.
  await call("tts_available", {});
  postMessage({ type: "orvel.tts.ping" }, "*");
  await settle();
  await call("tts_available", {});
  await settle();
  await settle();
  return pongs;
)";

TEST_F(WindowCommands, LabelsDecideWhatAFurtherWindowsPagesMayCall) {
  ASSERT_TRUE(open_driver("game", Json::object()));
  ASSERT_TRUE(open_driver("battle", {{"label", "orvel-battle-x"}, {"title", "Battle"}}));
  ASSERT_TRUE(open_driver("private", {{"label", "private-x"}, {"title", "Private"}}));

  for (std::string_view command :
       {"tts_available", "orvel_window_ctl", "orvel_open_window", "plugin:window|title"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(shell_->call("game", command, {{"op", "close"}, {"url", kDriver}}),
              failed("Command " + std::string(command) + " not allowed by ACL"));
  }
  // The bridge of a granted window answers a ping (speech is there: the fake
  // "spd-say"); the bridge of "orvel-game" is refused its probe and stays
  // silent.
  EXPECT_EQ(shell_->run("battle", std::string(kPongsForOnePing)), Json(1));
  EXPECT_EQ(shell_->run("game", std::string(kPongsForOnePing)), Json(0));

  for (std::string window : {"battle", "private"}) {
    SCOPED_TRACE(window);
    const Json speech = shell_->call(window, "tts_available");
    EXPECT_EQ(speech, ok(true));
    EXPECT_EQ(shell_->call(window, "orvel_app_ready"),
              failed("ready: not the application's own page"));
    EXPECT_EQ(shell_->call(window, "orvel_gate_open"),
              failed("gate: not the application's own page"));
    EXPECT_EQ(shell_->call(window, "orvel_signin_state"), failed("no"));
  }
}

// Its panel global holds the built-in panel address, and that is where the
// launcher guard sends it back, not to the address it was opened with.
TEST_F(WindowCommands, AFurtherWindowOnTheLauncherGoesBackToThePanelAddress) {
  ASSERT_TRUE(open_driver("g", {{"label", "private-g"}, {"title", "G"}}));
  shell_->send("g", "location.href = '/';");
  auto back = server_->wait_for_report("panel-page", kReady);
  ASSERT_TRUE(back) << "the window never came back to the panel address";
  EXPECT_EQ(back->body["href"], kPanelAddress);
  EXPECT_EQ(back->body["referrer"], kPanel + "/");
  EXPECT_EQ(server_->requests_to("/").size(), 1U);
}

TEST_F(WindowCommands, TheShellOutlivesItsMainWindowUntilTheLastWindowCloses) {
  ASSERT_TRUE(open_driver("last", {{"label", "private-last"}, {"title", "Last"}}));
  shell_->close("main");
  ASSERT_TRUE(
      wait_until([&] { return !wait_for_window(shell_->pid(), kMainTitle, 0ms); }, kSettle));
  EXPECT_FALSE(shell_->child().wait_for_exit(500ms));
  EXPECT_EQ(shell_->run("last", "return location.href;"), kDriver + "?as=last");

  shell_->close("last");
  auto status = shell_->child().wait_for_exit(15s);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
}

TEST_F(WindowCommands, OpenAppWindowStartsASecondShellOnTheAddress) {
  EXPECT_EQ(shell_->call("main", "orvel_open_app_window", {{"url", "https://evil.example/"}}),
            failed("foreign host refused"));
  EXPECT_EQ(shell_->call("main", "orvel_open_app_window", {{"url", "/app/lerimont"}}),
            failed("bad address"));
  EXPECT_TRUE(shells_under(shell_->pid()).empty());

  const std::string address = kDriver + "?as=second";
  EXPECT_EQ(shell_->call("main", "orvel_open_app_window", {{"url", address}}), ok());
  auto ready = server_->wait_for_report("ready-second", kReady);
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->body["href"], address);
  const auto second = shells_under(shell_->pid());
  ASSERT_EQ(second.size(), 1U);
  auto window = wait_for_window(second[0], kMainTitle);
  ASSERT_TRUE(window);
  EXPECT_EQ(xprop_numbers({"xprop", "-id", window->id, "_NET_WM_PID"}),
            std::vector<long>{second[0]});
  EXPECT_EQ(shell_->call("second", "orvel_app_ready"), ok());

  // The calling shell is as it was.
  EXPECT_EQ(windows_of(shell_->pid()).size(), 1U);
  EXPECT_EQ(shell_->run("main", "return location.href;"), kDriver + "?as=main");

  // The second shell ends by itself and leaves no zombie behind.
  shell_->close("second");
  EXPECT_TRUE(wait_until([&] { return shells_under(shell_->pid()).empty(); }, 15s));
}

}  // namespace
