// The shell as the user starts it, in real windows: the main window opens the
// start address maximised with its title and globals, and the offline page
// takes the place of every failed load of its top-level page.
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "build_settings.h"
#include "tests/e2e/main/shell_process.h"
#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/processes.h"
#include "tests/e2e/support/screenshot.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;
using e2e::Child;
using e2e::ChildOptions;
using e2e::heard;
using e2e::shell_env;
using e2e::start_shell;
using e2e::TestServer;

// The shell's scenario pages, served by the sandbox's HTTPS server.
std::unique_ptr<TestServer> start_server(e2e::ServerOptions options = {}) {
  return e2e::start_shell_pages_server(std::move(options));
}

const std::string kPanelHost(build_settings::kPanelHost);
const std::string kPanelAddress = "https://" + kPanelHost + "/app/lerimont?standalone=1&sv=1.0.0.8";
constexpr std::string_view kEnglishTitle = "Markets & Quantitative Finance";
constexpr std::string_view kPersianTitle = "پایانهٔ بازار و تحلیلِ کمّی";

std::string run(std::vector<std::string> argv) {
  auto result = e2e::run_to_end({.argv = std::move(argv), .echo = false}, 10s);
  if (!result) return "";
  return result->out;
}

// The shell's visible top-level window, once it is mapped.
std::optional<std::string> find_window(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::istringstream ids(
        run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}));
    std::string id;
    if (ids >> id) return id;
    std::this_thread::sleep_for(100ms);  // polling the X server: there is no event to await
  }
  return std::nullopt;
}

// The page's visible text, taken the way a user would: select all, copy,
// and read the clipboard.
std::string copy_page_text(const std::string& window) {
  (void)run({"xdotool", "windowactivate", "--sync", window});
  (void)run({"xdotool", "key", "--clearmodifiers", "ctrl+a", "ctrl+c"});
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gchar* text = gtk_clipboard_wait_for_text(clipboard);
  std::string out = text != nullptr ? text : "";
  g_free(text);
  return out;
}

bool wait_for_page_text(const std::string& window, std::string_view needle,
                        std::chrono::milliseconds timeout, std::string* last = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string text;
  while (std::chrono::steady_clock::now() < deadline) {
    text = copy_page_text(window);
    if (text.find(needle) != std::string::npos) break;
    std::this_thread::sleep_for(200ms);
  }
  if (last != nullptr) *last = text;
  return text.find(needle) != std::string::npos;
}

// A picture of what the user sees: the selection that copy_page_text made
// is cleared by a click on an empty spot first (away from the left edge,
// where a right-to-left page has its scroll bar).
void take_clean_screenshot(const std::string& window, std::string_view name) {
  (void)run({"xdotool", "mousemove", "--window", window, "300", "300", "click", "1"});
  std::this_thread::sleep_for(500ms);  // the engine repaints in its own time
  auto shot = e2e::take_screenshot(name);
  EXPECT_TRUE(shot) << shot.error();
}

std::map<std::string, std::string> environ_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  std::map<std::string, std::string> env;
  for (std::string entry; std::getline(in, entry, '\0');) {
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return env;
}

class ShellWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // For the clipboard only; the test shows no window of its own.
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  }
};

TEST_F(ShellWindow, OpensTheStartAddressMaximisedWithItsTitleAndGlobals) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto shell = start_shell();
  ASSERT_TRUE(shell);

  auto loaded = server->wait_for_report("panel-loaded", 60s);
  ASSERT_TRUE(loaded) << heard(*server);
  EXPECT_EQ(*platform::json_string(loaded->body, "href"), kPanelAddress);
  EXPECT_EQ(platform::json_bool(loaded->body, "defined_before_page"), true);
  EXPECT_EQ(*platform::json_string(loaded->body, "panel_url"), kPanelAddress);
  // No "reg" program here, so no installer language.
  EXPECT_EQ(*platform::json_string(loaded->body, "boot_lang"), "");

  auto frame = server->wait_for_report("frame-loaded", 30s);
  ASSERT_TRUE(frame);
  EXPECT_EQ(platform::json_bool(frame->body, "has_panel_url"), false);
  EXPECT_EQ(platform::json_bool(frame->body, "has_boot_lang"), false);

  auto window = find_window(shell->pid(), 30s);
  ASSERT_TRUE(window);
  EXPECT_EQ(run({"xdotool", "getwindowname", *window}), std::string(kEnglishTitle) + "\n");
  const std::string state = run({"xprop", "-id", *window, "_NET_WM_STATE"});
  EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << state;
  EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << state;

  take_clean_screenshot(*window, "shell-main-window");
  EXPECT_TRUE(wait_for_page_text(*window, "lerimont test panel", 10s));
}

// The desktop matches a window to its launcher entry by the window's class;
// without that the running shell shows up as an application of its own,
// apart from the entry that started it.
TEST_F(ShellWindow, TheWindowBelongsToItsLauncherEntry) {
  std::ifstream entry(ORVEL_DESKTOP_ENTRY);
  std::string wm_class;
  for (std::string line; std::getline(entry, line);) {
    if (line.starts_with("StartupWMClass=")) wm_class = line.substr(line.find('=') + 1);
  }
  ASSERT_FALSE(wm_class.empty()) << "no StartupWMClass in " << ORVEL_DESKTOP_ENTRY;

  auto shell = start_shell();
  ASSERT_TRUE(shell);
  auto window = find_window(shell->pid(), 60s);
  ASSERT_TRUE(window);
  // WM_CLASS(STRING) = "instance", "class"
  const std::string classes = run({"xprop", "-id", *window, "WM_CLASS"});
  EXPECT_NE(classes.find(", \"" + wm_class + "\"\n"), std::string::npos) << classes;
}

TEST_F(ShellWindow, PersianUserInterfaceGivesThePersianTitle) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto shell = start_shell({}, shell_env({{"LANG", "fa_IR.UTF-8"}}));
  ASSERT_TRUE(shell);
  ASSERT_TRUE(server->wait_for_report("panel-loaded", 60s)) << heard(*server);
  auto window = find_window(shell->pid(), 30s);
  ASSERT_TRUE(window);
  EXPECT_EQ(run({"xdotool", "getwindowname", *window}), std::string(kPersianTitle) + "\n");
}

TEST_F(ShellWindow, PersianOfflinePageCarriesThePersianTitle) {
  auto shell = start_shell({}, shell_env({{"LANGUAGE", "fa:en"}}));
  ASSERT_TRUE(shell);
  auto window = find_window(shell->pid(), 60s);
  ASSERT_TRUE(window);
  std::string text;
  ASSERT_TRUE(wait_for_page_text(*window, "error 12", 30s, &text)) << text;
  EXPECT_NE(text.find(kPersianTitle), std::string::npos) << text;
  EXPECT_EQ(text.find(kEnglishTitle), std::string::npos) << text;
  take_clean_screenshot(*window, "shell-offline-page-persian");
}

TEST_F(ShellWindow, OpensAStartAddressGivenAsFirstArgumentAsWritten) {
  auto server = start_server({.port = 8443});
  ASSERT_TRUE(server);
  std::string upper_host = kPanelHost;
  for (char& c : upper_host) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string argument = "HTTPS://" + upper_host + ":8443/app/lerimont?from=arg#top";
  auto shell = start_shell({argument});
  ASSERT_TRUE(shell);

  auto loaded = server->wait_for_report("panel-loaded", 60s);
  ASSERT_TRUE(loaded) << heard(*server);
  EXPECT_EQ(*platform::json_string(loaded->body, "href"),
            "https://" + kPanelHost + ":8443/app/lerimont?from=arg#top");
  // The page is told the address exactly as it was given.
  EXPECT_EQ(*platform::json_string(loaded->body, "panel_url"), argument);
}

// A launcher that quotes its argument loosely passes spaces or a line feed
// along; the address is still the panel's, and the window opens it.
TEST_F(ShellWindow, AStartAddressWithSpacesAroundItStillOpensThePanel) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const std::string address = "https://" + kPanelHost + "/app/lerimont?from=arg";
  auto shell = start_shell({" " + address + "\n"});
  ASSERT_TRUE(shell);
  auto loaded = server->wait_for_report("panel-loaded", 60s);
  ASSERT_TRUE(loaded) << heard(*server);
  EXPECT_EQ(*platform::json_string(loaded->body, "href"), address);
  EXPECT_EQ(*platform::json_string(loaded->body, "panel_url"), address);
}

TEST_F(ShellWindow, AStartAddressWithCharactersThatNeedQuotingReachesThePageUnchanged) {
  auto server = start_server();
  ASSERT_TRUE(server);
  // A double quote, a backslash, a line separator and a script end tag: each
  // would break the init script if it were written into it unquoted.
  const std::string argument =
      "https://" + kPanelHost + "/app/lerimont?q=\"a\\b\u2028</script>&r=1";
  auto shell = start_shell({argument});
  ASSERT_TRUE(shell);
  auto loaded = server->wait_for_report("panel-loaded", 60s);
  ASSERT_TRUE(loaded) << heard(*server);
  EXPECT_EQ(*platform::json_string(loaded->body, "panel_url"), argument);
  EXPECT_EQ(platform::json_bool(loaded->body, "defined_before_page"), true);
}

// The URL Standard keeps a "%" that starts no escape as it is, and so does
// the engine: such an address is the panel's like any other.
TEST_F(ShellWindow, AStartAddressWithALonePercentSignOpens) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const std::string page =
      "<!doctype html><script>fetch('/__report', {method: 'POST', body: JSON.stringify("
      "{name: 'percent', href: location.href}) });</script>";
  for (const char* path : {"/app", "/app/%zz"}) {
    server->script(path, {.body = page, .content_type = "text/html"});
  }
  for (const char* rest : {"/app#50%", "/app?x=%", "/app/%zz"}) {
    const std::string address = "https://" + kPanelHost + rest;
    SCOPED_TRACE(address);
    server->clear_records();
    auto shell = start_shell({address});
    ASSERT_TRUE(shell);
    auto loaded = server->wait_for_report("percent", 30s);
    ASSERT_TRUE(loaded) << shell->err() << heard(*server);
    EXPECT_EQ(*platform::json_string(loaded->body, "href"), address);
    (void)shell->end();
  }
}

// A link the engine cannot show (another program's scheme) leaves the
// panel where it was: no offline page takes its place.
TEST_F(ShellWindow, LinksToSchemesTheEngineCannotShowLeaveThePanelPageInPlace) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const std::string address = "https://" + kPanelHost + "/app/links.html";
  auto shell = start_shell({address});
  ASSERT_TRUE(shell);
  // Answers from the same document two seconds and more after both links
  // were followed.
  auto later = server->wait_for_report(
      [](const e2e::Report& r) {
        const auto tick = platform::json_int64(r.body, "tick");
        return r.name == "still-here" && tick && *tick >= 12;
      },
      60s);
  ASSERT_TRUE(later) << heard(*server);
  EXPECT_EQ(later->body["clicked"], 2);
  EXPECT_EQ(later->body["href"], address);
  EXPECT_EQ(later->body["ready"], (platform::Json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(server->requests_to("/app/links.html").size(), 1u) << heard(*server);
}

TEST_F(ShellWindow, SetsTheWebkitDefaultsOnlyWhereUnset) {
  auto server = start_server();
  ASSERT_TRUE(server);
  auto shell = start_shell({}, shell_env({{"WEBKIT_DISABLE_DMABUF_RENDERER", ""}}));
  ASSERT_TRUE(shell);
  ASSERT_TRUE(server->wait_for_report("panel-loaded", 60s)) << heard(*server);

  // The engine's processes inherit the shell's environment as start-up left it.
  const auto children = e2e::children_of(shell->pid());
  ASSERT_FALSE(children.empty());
  for (pid_t child : children) {
    SCOPED_TRACE(child);
    const auto env = environ_of(child);
    ASSERT_TRUE(env.contains("WEBKIT_DISABLE_DMABUF_RENDERER"));
    EXPECT_EQ(env.at("WEBKIT_DISABLE_DMABUF_RENDERER"), "");
    ASSERT_TRUE(env.contains("WEBKIT_DISABLE_COMPOSITING_MODE"));
    EXPECT_EQ(env.at("WEBKIT_DISABLE_COMPOSITING_MODE"), "1");
  }
}

TEST_F(ShellWindow, OfflinePageWhileThePanelHostRefusesAndItsRetryReachesTheStartAddress) {
  auto shell = start_shell();  // nothing listens on the panel host yet
  ASSERT_TRUE(shell);
  auto window = find_window(shell->pid(), 60s);
  ASSERT_TRUE(window);
  std::string text;
  ASSERT_TRUE(wait_for_page_text(*window, "error 12", 30s, &text)) << text;
  EXPECT_NE(text.find("The Orvel server cannot be reached."), std::string::npos) << text;
  EXPECT_NE(text.find(kEnglishTitle), std::string::npos) << text;
  take_clean_screenshot(*window, "shell-offline-page");

  auto server = start_server();
  ASSERT_TRUE(server);
  const auto up = std::chrono::steady_clock::now();
  auto retried = server->wait_for_request("/app/lerimont", 15s);
  ASSERT_TRUE(retried);
  // The page retries every 10 s, so at most that long after the host is back.
  EXPECT_LE(retried->at - up, 10500ms);
  EXPECT_EQ(retried->query, "standalone=1&sv=1.0.0.8");
  auto loaded = server->wait_for_report("panel-loaded", 30s);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*platform::json_string(loaded->body, "href"), kPanelAddress);
}

TEST_F(ShellWindow, OfflinePageRetryButtonGoesBackAtOnce) {
  auto shell = start_shell();
  ASSERT_TRUE(shell);
  auto window = find_window(shell->pid(), 60s);
  ASSERT_TRUE(window);
  std::string text;
  ASSERT_TRUE(wait_for_page_text(*window, "error 12", 30s, &text)) << text;
  const auto shown = std::chrono::steady_clock::now();

  auto server = start_server();
  ASSERT_TRUE(server);
  // The button is the page's only focusable element.
  (void)run({"xdotool", "key", "--clearmodifiers", "Tab", "Return"});
  const auto pressed = std::chrono::steady_clock::now();
  auto retried = server->wait_for_request("/app/lerimont", 15s);
  ASSERT_TRUE(retried);
  // Well before the page's own 10-second retry could have fired.
  EXPECT_LE(retried->at - pressed, 3s);
  EXPECT_LE(pressed - shown, 5s);
  ASSERT_TRUE(server->wait_for_report("panel-loaded", 30s));
}

TEST_F(ShellWindow, OfflinePageNamesAnUntrustedCertificate) {
  auto server = start_server({.tls = e2e::Tls::Untrusted});
  ASSERT_TRUE(server);
  auto shell = start_shell();
  ASSERT_TRUE(shell);
  auto window = find_window(shell->pid(), 60s);
  ASSERT_TRUE(window);
  std::string text;
  EXPECT_TRUE(wait_for_page_text(*window, "error 5", 30s, &text)) << text;
  EXPECT_TRUE(server->requests().empty());
}

// The panel page moves the window on to `target` after it has loaded; that
// load fails and the offline page names `status`. Its retry goes back to the
// start address, not to the address that failed.
void expect_offline_page_after_the_panel_goes_to(const std::string& target,
                                                 std::string_view status) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const std::string start = "https://" + kPanelHost + "/app/lerimont?go=" + target;
  auto shell = start_shell({start});
  ASSERT_TRUE(shell);
  ASSERT_TRUE(server->wait_for_report("panel-loaded", 60s)) << heard(*server);
  auto window = find_window(shell->pid(), 30s);
  ASSERT_TRUE(window);
  std::string text;
  EXPECT_TRUE(wait_for_page_text(*window, "error " + std::string(status), 30s, &text)) << text;

  server->clear_records();
  auto again = server->wait_for_report("panel-loaded", 15s);
  ASSERT_TRUE(again) << heard(*server);
  EXPECT_EQ(*platform::json_string(again->body, "href"), start);
}

TEST_F(ShellWindow, OfflinePageAfterThePanelNavigatesToAnUnknownHost) {
  expect_offline_page_after_the_panel_goes_to("https://unlisted.invalid/", "13");
}

TEST_F(ShellWindow, OfflinePageAfterThePanelNavigatesToARefusingPort) {
  expect_offline_page_after_the_panel_goes_to("https://" + kPanelHost + ":8444/", "12");
}

}  // namespace
