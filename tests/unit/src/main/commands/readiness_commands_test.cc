/*
 * Calls orvel_app_ready and orvel_gate_open directly with a hand-built CommandCall and checks both
 * the answer and what reaches a FakeWindow. Both commands judge the calling window by its label
 * and page address: the accepted cases have the label main and show the panel host over https. A
 * success answers JSON null, a refusal an error text. Only the gate command shows the window, so
 * show_calls tells an accepted gate call from a refused one.
 */
#include "src/main/commands/readiness_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "build_settings.h"
#include "tests/unit/src/main/commands/fake_window.h"

namespace shell {
namespace {

const std::string kPanelOrigin = "https://" + std::string(build_settings::kPanelHost);

// The origin is the panel's in each call built here, so a refusal has to come from the window's
// own label or URL.
CommandCall call_from(std::string name, const std::shared_ptr<FakeWindow>& window) {
  CommandCall call;
  call.name = std::move(name);
  call.origin = kPanelOrigin;
  call.window = window;
  return call;
}

TEST(OrvelAppReady, AnswersTheOwnPageAndRefusesOthers) {
  struct Case {
    std::string label;
    std::string url;
    CommandResult want;
  };
  // Each refused case differs from the accepted one in a single point: http instead of https, or
  // another label on the same address.
  const Case kCases[] = {
      {"main", kPanelOrigin + "/app", platform::Json(nullptr)},
      {"main", "http://" + std::string(build_settings::kPanelHost) + "/app",
       std::unexpected("ready: not the application's own page")},
      {"private-1", kPanelOrigin + "/app",
       std::unexpected("ready: not the application's own page")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label + " " + c.url);
    auto window = std::make_shared<FakeWindow>(c.label, c.url);
    CommandCall call = call_from("orvel_app_ready", window);
    EXPECT_EQ(orvel_app_ready(call), c.want);
    EXPECT_EQ(window->show_calls, 0);
  }
}

TEST(OrvelAppReady, FailsWithoutACallingWindow) {
  CommandCall call;
  call.name = "orvel_app_ready";
  EXPECT_EQ(orvel_app_ready(call),
            CommandResult(std::unexpected("command orvel_app_ready was not called from a webview "
                                          "window")));
}

TEST(OrvelGateOpen, ShowsTheMainWindowForItsOwnPage) {
  auto window = std::make_shared<FakeWindow>("main", kPanelOrigin + "/app");
  CommandCall call = call_from("orvel_gate_show", window);
  EXPECT_EQ(orvel_gate_open(call), CommandResult(platform::Json(nullptr)));
  EXPECT_EQ(orvel_gate_open(call), CommandResult(platform::Json(nullptr)));  // already visible
  EXPECT_EQ(window->show_calls, 2);
}

TEST(OrvelGateOpen, RefusesOtherWindowsAndLeavesThemAlone) {
  auto window = std::make_shared<FakeWindow>("orvel-battle-1", kPanelOrigin + "/app");
  CommandCall call = call_from("orvel_gate_open", window);
  EXPECT_EQ(orvel_gate_open(call),
            CommandResult(std::unexpected("gate: not the application's own page")));
  EXPECT_EQ(window->show_calls, 0);
}

TEST(OrvelGateOpen, PassesOnTheWindowLayersError) {
  auto window = std::make_shared<FakeWindow>("main", kPanelOrigin + "/app");
  // The window itself is accepted, so the show is reached and its error comes back unchanged,
  // without the "gate:" prefix that a refusal carries.
  window->show_result = std::unexpected("window main is gone");
  CommandCall call = call_from("orvel_gate_open", window);
  EXPECT_EQ(orvel_gate_open(call), CommandResult(std::unexpected("window main is gone")));
}

}  // namespace
}  // namespace shell
