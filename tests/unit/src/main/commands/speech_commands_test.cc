/*
 * Runs the speech commands against FakePrograms, which stands in for the external programs and
 * records each run as a program name followed by its arguments. A successful tts_speak leaves
 * three runs in a fixed order: which looks for spd-say, spd-say -C cancels the current speech, and
 * a last spd-say speaks. That last run is started without waiting, so tests that expect it call
 * wait_for_runs, while the others read runs() directly. Argument errors come before the lookup,
 * and the lookup comes before the check for blank text.
 */
#include "src/main/commands/speech_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/src/main/commands/fake_programs.h"

namespace shell {
namespace {

using ProgramRun = FakePrograms::ProgramRun;

// args_json has to be valid JSON, because the parse result is dereferenced without a check.
CommandCall call_with(std::string name, std::string_view args_json = "{}") {
  CommandCall call;
  call.name = std::move(name);
  call.args = *platform::json_parse(args_json);
  return call;
}

const ProgramRun kWhich{"which", "spd-say"};
const ProgramRun kCancel{"spd-say", "-C"};

// Sets up both which and spd-say before the test body runs, so the lookup succeeds in each test
// built on this fixture.
class SpeechWithBackend : public ::testing::Test {
 protected:
  SpeechWithBackend() {
    fakes_.add_which();
    fakes_.add_recorder("spd-say");
  }

  // Speaks and waits for the speak run, which is started without waiting.
  std::vector<ProgramRun> speak(std::string_view args_json) {
    CommandCall call = call_with("tts_speak", args_json);
    EXPECT_EQ(tts_speak(call), CommandResult(platform::Json(nullptr)));
    // Three runs are the lookup, the cancel and the speech itself.
    return fakes_.wait_for_runs(3);
  }

  FakePrograms fakes_;
};

TEST(Speech, SpeakCancelsThenSpeaksWithRateLanguageAndText) {
  struct Case {
    std::string_view args;
    ProgramRun want;
  };
  // The rate becomes a percentage offset from normal speed: 0.125 gives (0.125 - 1) * 100 = -87.5,
  // rounded to -88, while 10 and -3 are clamped to 100 and -90. A null rate or lang counts as
  // absent, but an empty lang still passes -l. Text such as "-C now" stays text because it follows
  // "--".
  const Case kCases[] = {
      {R"({"text":"hi"})", {"spd-say", "-r", "0", "--", "hi"}},
      {R"({"text":"hi","rate":null,"lang":null})", {"spd-say", "-r", "0", "--", "hi"}},
      {R"({"text":"hi","rate":1})", {"spd-say", "-r", "0", "--", "hi"}},
      {R"({"text":"hi","rate":0.125})", {"spd-say", "-r", "-88", "--", "hi"}},
      {R"({"text":"hi","rate":10})", {"spd-say", "-r", "100", "--", "hi"}},
      {R"({"text":"hi","rate":-3})", {"spd-say", "-r", "-90", "--", "hi"}},
      {R"({"text":"salam","lang":"fa-IR"})", {"spd-say", "-r", "0", "-l", "fa", "--", "salam"}},
      {R"({"text":"ola","lang":"pt_BR"})", {"spd-say", "-r", "0", "-l", "pt", "--", "ola"}},
      {R"({"text":"x","lang":""})", {"spd-say", "-r", "0", "-l", "", "--", "x"}},
      {R"({"text":"-C now"})", {"spd-say", "-r", "0", "--", "-C now"}},
      {R"({"text":"  keep my blanks  "})", {"spd-say", "-r", "0", "--", "  keep my blanks  "}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    // A fresh set of fakes for each case keeps the recorded runs of earlier cases out of the
    // comparison.
    FakePrograms fakes;
    fakes.add_which();
    fakes.add_recorder("spd-say");
    CommandCall call = call_with("tts_speak", c.args);
    EXPECT_EQ(tts_speak(call), CommandResult(platform::Json(nullptr)));
    EXPECT_EQ(fakes.wait_for_runs(3), (std::vector<ProgramRun>{kWhich, kCancel, c.want}));
  }
}

TEST_F(SpeechWithBackend, SpeaksTheFirst400CharactersOfALongerText) {
  std::string text;
  // The tail uses another letter, so a cut that lands past character 400 shows up as an x in the
  // spoken text.
  for (int i = 0; i < 500; ++i) text += (i < 400 ? "\u0633" : "x");
  platform::Json args{{"text", text}};
  std::vector<ProgramRun> runs = speak(platform::json_write(args));
  // Both size checks are assertions because the line after them indexes run 2, argument 4: the
  // text after spd-say, -r, the rate and "--".
  ASSERT_EQ(runs.size(), 3U);
  ASSERT_EQ(runs[2].size(), 5U);
  EXPECT_EQ(runs[2][4], text.substr(0, 800));  // 400 two-byte characters
}

TEST_F(SpeechWithBackend, BlankTextRunsNothingButTheProbe) {
  // In a raw string the escapes stay as written, so it is the JSON parser that turns them into a
  // newline, a tab and an ideographic space.
  CommandCall call = call_with("tts_speak", R"({"text":" \n\t\u3000 "})");
  EXPECT_EQ(tts_speak(call), CommandResult(platform::Json(nullptr)));
  EXPECT_EQ(fakes_.runs(), std::vector<ProgramRun>{kWhich});
}

TEST_F(SpeechWithBackend, BadArgumentsFailBeforeAnythingRuns) {
  struct Case {
    std::string_view args;
    std::string_view want;
  };
  const Case kCases[] = {
      {R"({"text":"hi","rate":"fast"})",
       "invalid args `rate` for command `tts_speak`: invalid type: string, expected a number"},
      {R"({"text":"hi","rate":true})",
       "invalid args `rate` for command `tts_speak`: invalid type: boolean, expected a number"},
      {R"({"rate":1})",
       "invalid args `text` for command `tts_speak`: command tts_speak missing required key text"},
      {R"({"text":"hi","lang":5})",
       "invalid args `lang` for command `tts_speak`: invalid type: number, expected a string"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    CommandCall call = call_with("tts_speak", c.args);
    EXPECT_EQ(tts_speak(call), CommandResult(std::unexpected(std::string(c.want))));
  }
  // Not even the lookup ran, so arguments are checked before the backend is.
  EXPECT_TRUE(fakes_.runs().empty());
}

TEST_F(SpeechWithBackend, StopCancelsAndWaits) {
  CommandCall call = call_with("tts_stop");
  EXPECT_EQ(tts_stop(call), CommandResult(platform::Json(nullptr)));
  // No wait_for_runs is needed: the cancel has already been recorded when tts_stop returns.
  EXPECT_EQ(fakes_.runs(), (std::vector<ProgramRun>{kWhich, kCancel}));
}

TEST(Speech, AFailingCancelDoesNotStopTheSpeech) {
  FakePrograms fakes;
  fakes.add_which();
  fakes.add_recorder("spd-say", 3);
  CommandCall call = call_with("tts_speak", R"({"text":"hi"})");
  EXPECT_EQ(tts_speak(call), CommandResult(platform::Json(nullptr)));
  // The recorder is set up to fail, yet a third run follows the failed cancel and the command
  // still answers null.
  EXPECT_EQ(fakes.wait_for_runs(3).size(), 3U);
}

TEST_F(SpeechWithBackend, TheProbeAsksWhichOnce) {
  SpeechBackendProbe probe;
  EXPECT_TRUE(speech_available(probe));
  EXPECT_TRUE(speech_available(probe));
  EXPECT_EQ(fakes_.runs(), std::vector<ProgramRun>{kWhich});
}

// Without a backend tts_speak fails even for blank text, since the lookup is decided first, while
// tts_stop has nothing to cancel and still succeeds. Speak and stop each ask which again instead
// of using the probe filled above.
TEST(SpeechWithoutBackend, AvailableIsFalseSpeakFailsStopAnswersNull) {
  FakePrograms fakes;
  fakes.add_which();
  SpeechBackendProbe probe;
  EXPECT_FALSE(speech_available(probe));
  CommandCall speak = call_with("tts_speak", R"({"text":"hi"})");
  EXPECT_EQ(tts_speak(speak), CommandResult(std::unexpected("no tts backend")));
  CommandCall blank = call_with("tts_speak", R"({"text":"  "})");
  EXPECT_EQ(tts_speak(blank), CommandResult(std::unexpected("no tts backend")));
  CommandCall stop = call_with("tts_stop");
  EXPECT_EQ(tts_stop(stop), CommandResult(platform::Json(nullptr)));
  // Only "which" ran, once for each.
  EXPECT_EQ(fakes.runs(), (std::vector<ProgramRun>{kWhich, kWhich, kWhich, kWhich}));
}

TEST(TtsAvailable, AnswersTheProcessProbeOnceItIsFilled) {
  FakePrograms fakes;
  fakes.add_which();
  fakes.add_recorder("spd-say");
  SpeechBackendProbe& probe = speech_backend_probe();
  // The probe is shared by the whole process, so its state is saved here and put back at the end.
  // The checks in between are EXPECTs, which let the test run on to that last assignment.
  const SpeechBackendProbe saved = probe;
  CommandCall call = call_with("tts_available");
  for (bool available : {false, true}) {
    SCOPED_TRACE(available);
    // spd-say can be found here, so an answer of false can only come from the stored value.
    probe = {.probed = true, .available = available};
    EXPECT_EQ(tts_available(call), CommandResult(platform::Json(available)));
  }
  EXPECT_TRUE(fakes.runs().empty());  // a filled probe is never asked again
  // An emptied probe makes the next call ask which once and answer from the result.
  probe = {};
  EXPECT_EQ(tts_available(call), CommandResult(platform::Json(true)));
  EXPECT_EQ(fakes.runs(), std::vector<ProgramRun>{kWhich});
  probe = saved;
}

TEST(SpeechWithoutBackend, NoWhichMeansNoBackend) {
  FakePrograms fakes;  // an empty PATH: "which" cannot be started
  // spd-say exists here, so the failure shows that the lookup depends on which.
  fakes.add_recorder("spd-say");
  EXPECT_FALSE(find_speech_backend().has_value());
  CommandCall speak = call_with("tts_speak", R"({"text":"hi"})");
  EXPECT_EQ(tts_speak(speak), CommandResult(std::unexpected("no tts backend")));
  EXPECT_TRUE(fakes.runs().empty());
}

}  // namespace
}  // namespace shell
