#include "src/main/commands/app_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "build_settings.h"
#include "tests/unit/src/main/commands/fake_programs.h"
#include "tests/unit/src/main/commands/fake_window.h"
#include "tests/unit/src/main/commands/recorded_answers.h"

namespace shell {
namespace {

TEST(DispatchAppCommand, MatchesHandledNamesExactly) {
  FakePrograms no_programs;  // the speech commands find nothing to run
  struct Case {
    std::string_view name;
    bool handled;
  };
  const Case kCases[] = {
      {"orvel_app_ready", true},
      {"orvel_gate_open", true},
      {"orvel_gate_show", true},
      {"tts_available", true},
      {"tts_stop", true},
      {"tts_speak", true},
      {"orvel_update_begin", true},
      {"orvel_update_chunk", true},
      {"orvel_update_install", true},
      {"orvel_update_Begin", false},
      {"Orvel_app_ready", false},
      {"ORVEL_APP_READY", false},
      {"orvel_app_ready ", false},
      {" orvel_app_ready", false},
      {"orvel_app_read", false},
      {std::string_view("orvel_app_ready\0", 16), false},
      {"tts_", false},
      {"", false},
      {"kesu_devtools", false},
      {"kesu_private_window", false},
      {"kesu_set_options", false},
      {"plugin:window|inner_size", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordedAnswers answers;
    CommandCall call;
    call.name = std::string(c.name);
    call.origin = "https://" + std::string(build_settings::kPanelHost);
    call.window = std::make_shared<FakeWindow>("main", "https://other.example/");
    call.reply = answers.reply();
    EXPECT_EQ(dispatch_app_command(std::move(call)), c.handled);
    // Handled commands here are synchronous: answered before the return.
    EXPECT_EQ(answers.got.size(), c.handled ? 1U : 0U);
  }
}

TEST(DispatchAppCommand, GateShowIsTheSameCommandAsGateOpen) {
  for (std::string_view name : {"orvel_gate_open", "orvel_gate_show"}) {
    SCOPED_TRACE(name);
    RecordedAnswers answers;
    auto window = std::make_shared<FakeWindow>("main", "http://x.example/");
    CommandCall call{.name = std::string(name), .window = window, .reply = answers.reply()};
    ASSERT_TRUE(dispatch_app_command(std::move(call)));
    ASSERT_EQ(answers.got.size(), 1U);
    EXPECT_EQ(answers.got[0],
              CommandResult(std::unexpected("gate: not the application's own page")));
  }
}

}  // namespace
}  // namespace shell
