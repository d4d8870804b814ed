#include "src/main/init_script.h"

#include <gtest/gtest.h>

#include <string>

#include "build_settings.h"
#include "src/main/desktop_bridge.h"

namespace shell {
namespace {

TEST(MainInitScript, SetsTheTwoGlobalsFirst) {
  EXPECT_EQ(
      main_init_script("https://panel.orvel.example/app/lerimont?standalone=1&sv=1.0.0.8", "fa"),
      "window.__OV_PANEL_URL=\"https://panel.orvel.example/app/"
      "lerimont?standalone=1&sv=1.0.0.8\";\n"
      "window.__OV_BOOT_LANG=\"fa\";\n");
}

TEST(MainInitScript, EmptyLanguageIsTwoDoubleQuotes) {
  EXPECT_EQ(main_init_script("https://p.example/", ""),
            "window.__OV_PANEL_URL=\"https://p.example/\";\nwindow.__OV_BOOT_LANG=\"\";\n");
}

TEST(MainInitScript, QuotesAnAddressWithQuoteAndBackslash) {
  EXPECT_EQ(main_init_script(R"(https://p.example/a"b\c)", "en"),
            "window.__OV_PANEL_URL=\"https://p.example/a\\\"b\\\\c\";\n"
            "window.__OV_BOOT_LANG=\"en\";\n");
}

TEST(FurtherWindowInitScript, SetsOnlyThePanelAddressThenTheBridge) {
  EXPECT_EQ(further_window_init_script(), "window.__OV_PANEL_URL=\"https://" +
                                              std::string(build_settings::kPanelHost) +
                                              "/app/lerimont?standalone=1&sv=1.0.0.8\";\n" +
                                              std::string(desktop_bridge_script()));
}

}  // namespace
}  // namespace shell
