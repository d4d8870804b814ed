#include "src/main/commands/own_page.h"

#include <gtest/gtest.h>

#include <string>

#include "build_settings.h"
#include "tests/unit/src/main/commands/fake_window.h"

namespace shell {
namespace {

const std::string kPanel(build_settings::kPanelHost);
const std::string kPanelOrigin = "https://" + kPanel;

TEST(IsOwnPanelPage, OnlyHttpsPanelPagesInTheMainWindowPass) {
  struct Case {
    std::string label;
    std::expected<std::string, std::string> url;
    std::string origin;
    bool want;
  };
  const Case kCases[] = {
      {"main", "https://" + kPanel + "/app/lerimont?standalone=1&sv=1.0.0.8", kPanelOrigin, true},
      {"main", "https://" + kPanel + "/other/path?q=1#frag", kPanelOrigin, true},
      {"main", "https://" + kPanel + ":8443/app", kPanelOrigin + ":8443", true},
      {"main", "https://user:pw@" + kPanel + "/", kPanelOrigin, true},
      {"main", "HTTPS://" + kPanel + "/", kPanelOrigin, true},  // the parser lower-cases
      {"orvel-battle-x", "https://" + kPanel + "/app", kPanelOrigin, false},
      {"orvel-game", "https://" + kPanel + "/app", kPanelOrigin, false},
      {"Main", "https://" + kPanel + "/app", kPanelOrigin, false},
      {"main ", "https://" + kPanel + "/app", kPanelOrigin, false},
      {"main", "http://" + kPanel + "/app", kPanelOrigin, false},
      {"main", "https://other.example/app", kPanelOrigin, false},
      {"main", "https://x." + kPanel + "/app", kPanelOrigin, false},
      {"main", "https://" + kPanel + ".evil.example/app", kPanelOrigin, false},
      {"main", "https://" + kPanel + "@evil.example/app", kPanelOrigin, false},
      {"main", "https://" + kPanel + ":99999/app", kPanelOrigin, false},  // does not parse
      {"main", "https://" + kPanel + "?q", kPanelOrigin, true},
      {"main", "https://" + kPanel + "#f", kPanelOrigin, true},
      {"main", "https://" + std::string(build_settings::kBremastoliHost) + "/", kPanelOrigin,
       false},
      {"main", "about:blank", kPanelOrigin, false},
      {"main", "", kPanelOrigin, false},
      {"main", std::unexpected("the webview is gone"), kPanelOrigin, false},
      // The calling frame is judged by its own origin too.
      {"main", "https://" + kPanel + "/app", "https://evil.example", false},
      {"main", "https://" + kPanel + "/app",
       "https://" + std::string(build_settings::kBremastoliHost), false},
      {"main", "https://" + kPanel + "/app", "http://" + kPanel, false},
      {"main", "https://" + kPanel + "/app", kPanelOrigin + ".evil.example", false},
      {"main", "https://" + kPanel + "/app", kPanelOrigin + ":443", true},
      {"main", "https://" + kPanel + "/app", "null", false},
      {"main", "https://" + kPanel + "/app", "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label + " " + c.url.value_or("(no url)") + " from " + c.origin);
    FakeWindow window(c.label, c.url);
    EXPECT_EQ(is_own_panel_page(window, c.origin), c.want);
  }
}

TEST(IsOwnPanelPage, AnUnparsablePanelAddressAdmitsNoOne) {
  FakeWindow window("main", "https://" + kPanel + "/app");
  EXPECT_FALSE(is_own_panel_page_of("not a url", window, kPanelOrigin));
  EXPECT_TRUE(is_own_panel_page_of("https://" + kPanel + "/x", window, kPanelOrigin));
}

// The panel host and the page's address compare in the URL parser's
// normalised form, not as they are written.
TEST(IsOwnPanelPage, HostsCompareAsTheParserWritesThem) {
  struct Case {
    std::string panel_address;
    std::string url;
    bool want;
  };
  const Case kCases[] = {
      // An opaque host keeps its case, but an https address lower-cases it.
      {"sc://Mixed.Case/x", "https://Mixed.Case/", false},
      {"https://[::1]/x", "https://[::1]/app", true},
      {"https://127.0.0.1/x", "https://127.0.0.1/app", true},
      {"https://0x7f.1/x", "https://127.0.0.1/app", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.panel_address + " " + c.url);
    FakeWindow window("main", c.url);
    EXPECT_EQ(is_own_panel_page_of(c.panel_address, window, c.url), c.want);
  }
}

}  // namespace
}  // namespace shell
