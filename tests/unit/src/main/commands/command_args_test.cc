#include "src/main/commands/command_args.h"

#include <gtest/gtest.h>

#include <string>

namespace shell {
namespace {

CommandCall call_with(std::string name, std::string_view args_json) {
  CommandCall call;
  call.name = std::move(name);
  call.args = *platform::json_parse(args_json);
  return call;
}

TEST(CommandArgString, TakesATextAndRefusesEverythingElse) {
  struct Case {
    std::string_view args;
    std::expected<std::string, std::string> want;
  };
  const Case kCases[] = {
      {R"({"text":"hello"})", "hello"},
      {R"({"text":""})", ""},
      {R"({})", std::unexpected("invalid args `text` for command `tts_speak`: command tts_speak "
                                "missing required key text")},
      {R"({"Text":"hello"})",  // keys are matched exactly
       std::unexpected("invalid args `text` for command `tts_speak`: command tts_speak missing "
                       "required key text")},
      {R"({"text":null})", std::unexpected("invalid args `text` for command `tts_speak`: invalid "
                                           "type: null, expected a string")},
      {R"({"text":5})", std::unexpected("invalid args `text` for command `tts_speak`: invalid "
                                        "type: number, expected a string")},
      {R"({"text":true})", std::unexpected("invalid args `text` for command `tts_speak`: invalid "
                                           "type: boolean, expected a string")},
      {R"({"text":["a"]})", std::unexpected("invalid args `text` for command `tts_speak`: "
                                            "invalid type: array, expected a string")},
      {R"({"text":{}})", std::unexpected("invalid args `text` for command `tts_speak`: invalid "
                                         "type: object, expected a string")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(command_arg_string(call_with("tts_speak", c.args), "text"), c.want);
  }
}

TEST(CommandArgOptString, MissingAndNullAreAbsentAndOtherTypesFail) {
  struct Case {
    std::string_view args;
    std::expected<std::optional<std::string>, std::string> want;
  };
  const Case kCases[] = {
      {R"({"lang":"fa-IR"})", std::optional<std::string>("fa-IR")},
      {R"({"lang":""})", std::optional<std::string>("")},
      {R"({})", std::nullopt},
      {R"({"lang":null})", std::nullopt},
      {R"({"lang":1.5})", std::unexpected("invalid args `lang` for command `tts_speak`: invalid "
                                          "type: number, expected a string")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(command_arg_opt_string(call_with("tts_speak", c.args), "lang"), c.want);
  }
}

TEST(CommandArgOptF64, TakesAnyNumber) {
  struct Case {
    std::string_view args;
    std::expected<std::optional<double>, std::string> want;
  };
  const Case kCases[] = {
      {R"({"width":640})", std::optional<double>(640.0)},
      {R"({"width":-2})", std::optional<double>(-2.0)},
      {R"({"width":0.5})", std::optional<double>(0.5)},
      {R"({})", std::nullopt},
      {R"({"width":null})", std::nullopt},
      {R"({"width":"640"})", std::unexpected("invalid args `width` for command "
                                             "`orvel_window_ctl`: invalid type: string, expected "
                                             "a number")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(command_arg_opt_f64(call_with("orvel_window_ctl", c.args), "width"), c.want);
  }
}

TEST(CommandArgCallingWindow, FailsWithoutAWindow) {
  auto window = command_arg_calling_window(call_with("orvel_app_ready", "{}"));
  ASSERT_FALSE(window.has_value());
  EXPECT_EQ(window.error(), "command orvel_app_ready was not called from a webview window");
}

}  // namespace
}  // namespace shell
