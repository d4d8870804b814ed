// The speech bridge in the shell's main window: pages and their frames post
// speech messages, and the fake "spd-say" records what the shell ran. Each
// case is a fresh page load, so the bridge's availability probe starts
// afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "build_settings.h"
#include "platform/json/json.h"
#include "tests/e2e/main/shell_process.h"
#include "tests/e2e/support/fake_programs.h"

namespace {

using namespace std::chrono_literals;
using e2e::Report;
using e2e::TestServer;

const std::string kPanelHost(build_settings::kPanelHost);
const std::string kMakerDomain(build_settings::kMakerDomain);
const std::string kPanel = "https://" + kPanelHost;
const std::string kSpeechPage = kPanel + "/app/lerimont/speech.html?case=";
constexpr auto kTimeout = 30s;
constexpr int kLocalPort = 8443;

using Args = std::vector<std::string>;

// The shared sign-in stays out of the way: the window opens the start address.
e2e::EnvChanges speech_env(e2e::EnvChanges extra = {}) {
  extra.emplace_back("ORVEL_SHARED_SIGNIN", "0");
  return e2e::shell_env(std::move(extra));
}

// The speak command lines, oldest first (the "-C" that cancels before each is
// left out).
std::vector<Args> spoken() {
  std::vector<Args> out;
  for (const auto& call : e2e::fake_calls("spd-say")) {
    if (call.args != Args{"-C"}) out.push_back(call.args);
  }
  return out;
}

std::vector<std::string> spoken_texts() {
  std::vector<std::string> texts;
  for (const auto& args : spoken()) texts.push_back(args.empty() ? "" : args.back());
  return texts;
}

std::string describe(const std::vector<Args>& calls) {
  std::string out;
  for (const auto& args : calls) {
    out += "spd-say";
    for (const auto& arg : args) out += " [" + arg + "]";
    out += "\n";
  }
  return out.empty() ? "no speech" : out;
}

// The last argument is the text: true once a speak call of `text` has come.
bool wait_for_spoken(const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto texts = spoken_texts();
    if (std::ranges::find(texts, text) != texts.end()) return true;
    std::this_thread::sleep_for(20ms);  // the fake's calls are files: there is nothing to await
  }
  return false;
}

size_t pong_count(const Report& report, std::string_view key) {
  const platform::Json* pongs = platform::json_member(report.body, key);
  return pongs != nullptr && pongs->is_array() ? pongs->size() : 0;
}

class SpeechBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::clear_fake_calls();
    server_ = e2e::start_shell_pages_server();
    ASSERT_TRUE(server_);
  }

  void start(const std::string& scenario, e2e::EnvChanges env = speech_env()) {
    shell_ = e2e::start_shell({kSpeechPage + scenario}, std::move(env));
    ASSERT_TRUE(shell_);
  }

  std::optional<Report> wait_for_report(std::string_view name) {
    auto report = server_->wait_for_report(
        [name](const Report& r) { return r.name == name || r.name == "failed"; }, kTimeout);
    if (!report) {
      ADD_FAILURE() << "no report " << name << ":\n" << e2e::heard(*server_);
    } else if (report->name == "failed") {
      ADD_FAILURE() << report->request.body;
      return std::nullopt;
    }
    return report;
  }

  std::unique_ptr<TestServer> server_;
  std::unique_ptr<e2e::Child> shell_;
};

struct SpeakCase {
  std::string message;  // a script literal the page posts to itself
  Args spoken;          // the speak call it gives; empty: none
};

std::vector<SpeakCase> speak_cases() {
  const std::string long_text = "  long" + std::string(390, 'x') + "    " + std::string(100, 't');
  return {
      {"{type: 'orvel.tts.speak', text: 'plain'}", {"-r", "0", "-l", "fa", "--", "plain"}},
      {"{type: 'orvel.tts.speak', text: 'empty lang', lang: ''}",
       {"-r", "0", "-l", "", "--", "empty lang"}},
      {"{type: 'orvel.tts.speak', text: 'english', lang: 'en-US'}",
       {"-r", "0", "-l", "en", "--", "english"}},
      {"{type: 'orvel.tts.speak', text: 'lang not text', lang: 7}",
       {"-r", "0", "-l", "fa", "--", "lang not text"}},
      {"{type: 'orvel.tts.speak', text: 'rate 2', rate: 2}",
       {"-r", "100", "-l", "fa", "--", "rate 2"}},
      {"{type: 'orvel.tts.speak', text: 'rate 0.5', rate: 0.5}",
       {"-r", "-50", "-l", "fa", "--", "rate 0.5"}},
      {"{type: 'orvel.tts.speak', text: 'rate 0', rate: 0}",
       {"-r", "0", "-l", "fa", "--", "rate 0"}},
      {"{type: 'orvel.tts.speak', text: 'rate 2.5', rate: 2.5}",
       {"-r", "0", "-l", "fa", "--", "rate 2.5"}},
      {"{type: 'orvel.tts.speak', text: 'rate -1', rate: -1}",
       {"-r", "0", "-l", "fa", "--", "rate -1"}},
      {"{type: 'orvel.tts.speak', text: 'rate NaN', rate: NaN}",
       {"-r", "0", "-l", "fa", "--", "rate NaN"}},
      {"{type: 'orvel.tts.speak', text: 'rate text', rate: '1.5'}",
       {"-r", "0", "-l", "fa", "--", "rate text"}},
      // The first 400 code units, then trimmed.
      {"{type: 'orvel.tts.speak', text: '" + long_text + "'}",
       {"-r", "0", "-l", "fa", "--", "long" + std::string(390, 'x')}},
      // A cut through a character drops its first half too: the channel's
      // JSON cannot carry half a character, and the whole text would be lost.
      {"{type: 'orvel.tts.speak', text: '" + std::string(399, 'y') + "\\u{1F600}tail'}",
       {"-r", "0", "-l", "fa", "--", std::string(399, 'y')}},
      {"{type: 'orvel.tts.speak', text: '" + std::string(398, 'y') + "\\u{1F600}tail'}",
       {"-r", "0", "-l", "fa", "--", std::string(398, 'y') + "\U0001F600"}},
      {"{type: 'orvel.tts.speak', text: ' \\n\\t  '}", {}},
      {"{type: 'orvel.tts.speak', text: 42}", {}},
      {"{type: 'orvel.tts.speak'}", {}},
      {"{type: 'ORVEL.TTS.SPEAK', text: 'capitals'}", {}},
      {"{type: 'orvel.tts.say', text: 'unknown type'}", {}},
      {"{type: ['orvel.tts.speak'], text: 'type not text'}", {}},
      {"'orvel.tts.speak'", {}},
      {"null", {}},
  };
}

TEST_F(SpeechBridge, SpeaksWhatAPagePostsToItselfAsTheTableSays) {
  const auto cases = speak_cases();
  platform::Json messages = platform::Json::array();
  std::vector<Args> expected;
  for (const auto& c : cases) {
    messages.push_back(c.message);
    if (!c.spoken.empty()) expected.push_back(c.spoken);
  }
  expected.push_back({"-r", "0", "-l", "fa", "--", "sentinel"});
  server_->script("/__e2e/messages", {.body = platform::json_write(messages)});
  start("messages");

  ASSERT_TRUE(wait_for_report("posted"));
  // The sentinel was posted last; every message before it had its turn.
  ASSERT_TRUE(wait_for_spoken("sentinel")) << describe(spoken());
  auto calls = spoken();
  std::ranges::sort(calls);
  std::ranges::sort(expected);
  EXPECT_EQ(calls, expected) << describe(calls);
}

TEST_F(SpeechBridge, AdmitsFramesOfTheMakersHostsAndOfLocalhostOnly) {
  auto local = e2e::start_shell_pages_server({.port = kLocalPort});
  ASSERT_TRUE(local);
  struct Frame {
    std::string origin;
    bool spoken;
  };
  const Frame frames[] = {
      {"https://a." + kMakerDomain, true},
      {"https://" + kMakerDomain, true},
      {"https://localhost:" + std::to_string(kLocalPort), true},
      {"https://127.0.0.1:" + std::to_string(kLocalPort), true},
      {"https://evil.example", false},
      {"https://x" + kMakerDomain, false},  // merely ends in the domain's letters
  };
  platform::Json sources = platform::Json::array();
  std::vector<std::string> expected = {"sentinel"};
  for (const auto& frame : frames) {
    sources.push_back(frame.origin + "/frames/speech.html?text=from%20" + frame.origin);
    if (frame.spoken) expected.push_back("from " + frame.origin);
  }
  sources.push_back("https://a." + kMakerDomain + "/frames/speech.html?ping=1");
  server_->script("/__e2e/frames", {.body = platform::json_write(sources)});
  start("frames");

  auto report = wait_for_report("frames");
  ASSERT_TRUE(report);
  ASSERT_TRUE(wait_for_spoken("sentinel")) << describe(spoken());
  auto texts = spoken_texts();
  std::ranges::sort(texts);
  std::ranges::sort(expected);
  EXPECT_EQ(texts, expected) << describe(spoken());

  // The pong went to the frame that pinged, from the panel's page.
  size_t pongs = 0;
  for (const auto& note : *platform::json_member(report->body, "notes")) {
    if (platform::json_string(note, "e2e_frame") == nullptr ||
        *platform::json_string(note, "e2e_frame") != "pong") {
      continue;
    }
    ++pongs;
    EXPECT_EQ(*platform::json_string(note, "origin"), "https://a." + kMakerDomain);
    EXPECT_EQ(*platform::json_string(note, "pong_origin"), kPanel);
    EXPECT_EQ(platform::json_bool(note, "from_parent"), true);
  }
  EXPECT_EQ(pongs, 1u) << report->request.body;
}

TEST_F(SpeechBridge, APingIsAnsweredWithOnePongToTheSender) {
  start("ping");
  auto report = wait_for_report("ping");
  ASSERT_TRUE(report);
  EXPECT_EQ(platform::json_bool(report->body, "desktop"), true);
  EXPECT_EQ(platform::json_bool(report->body, "own"), true);
  // A ping once the probe has answered.
  const platform::Json* pongs = platform::json_member(report->body, "again");
  ASSERT_TRUE(pongs != nullptr && pongs->size() == 1) << report->request.body;
  EXPECT_EQ(*platform::json_string((*pongs)[0], "origin"), kPanel);
  EXPECT_EQ(platform::json_bool((*pongs)[0], "from_self"), true);
  EXPECT_TRUE(spoken().empty()) << describe(spoken());
}

TEST_F(SpeechBridge, StopCallsNothingUntilTheProbeHasAnsweredTrue) {
  start("stop");
  ASSERT_TRUE(wait_for_report("stop"));
  ASSERT_TRUE(wait_for_spoken("sentinel")) << describe(spoken());
  // The last stop's "-C", then the sentinel's own "-C" and speech.
  const auto calls = e2e::fake_calls("spd-say");
  ASSERT_EQ(calls.size(), 3u) << describe(spoken());
  EXPECT_EQ(calls[0].args, Args{"-C"});
  EXPECT_EQ(calls[1].args, Args{"-C"});
}

TEST_F(SpeechBridge, OfTwoSpeaksPostedTogetherOnAFreshPageOnlyTheFirstIsSpoken) {
  start("two-speaks");
  ASSERT_TRUE(wait_for_report("two-speaks"));
  ASSERT_TRUE(wait_for_spoken("third")) << describe(spoken());
  EXPECT_EQ(spoken_texts(), (std::vector<std::string>{"first", "third"})) << describe(spoken());
}

// "which" finds no speech program: the page gets no pong and no speech.
TEST_F(SpeechBridge, WithoutSpeechAPingGetsNoAnswerAndNothingIsSpoken) {
  ASSERT_TRUE(e2e::install_fake("which"));
  start("no-pong", speech_env({{"ORVEL_FAKE_WHICH_EXIT", "1"}}));
  auto report = wait_for_report("no-pong");
  ASSERT_TRUE(e2e::remove_fake("which"));
  ASSERT_TRUE(report);
  EXPECT_EQ(platform::json_bool(report->body, "desktop"), true);
  EXPECT_EQ(platform::json_bool(report->body, "own"), false);
  EXPECT_EQ(pong_count(*report, "pongs"), 0u) << report->request.body;
  EXPECT_FALSE(e2e::fake_calls("which").empty()) << "the shell never asked";
  EXPECT_TRUE(spoken().empty()) << describe(spoken());
}

// The script run twice in one page: one listener and one guard run.
TEST_F(SpeechBridge, RunningTheScriptTwiceInOnePageChangesNothing) {
  e2e::ChildOptions options;
  options.argv = {BRIDGE_TWICE_PROBE, kSpeechPage + "twice"};
  options.env = speech_env();
  auto probe = e2e::Child::start(std::move(options));
  ASSERT_TRUE(probe) << probe.error();

  auto report = wait_for_report("twice");
  ASSERT_TRUE(report);
  // A ping once the probe has answered: a second listener would pong too.
  EXPECT_EQ(pong_count(*report, "again"), 1u) << report->request.body;
  // One bounce from the launcher: a second guard would have counted two.
  const std::string* record = platform::json_string(report->body, "record");
  ASSERT_NE(record, nullptr) << report->request.body;
  auto parsed = platform::json_parse(*record);
  ASSERT_TRUE(parsed) << *record;
  EXPECT_EQ(platform::json_number(*parsed, "n"), 1);
  EXPECT_EQ(server_->requests_to("/").size(), 1u) << e2e::heard(*server_);

  ASSERT_TRUE(wait_for_spoken("sentinel")) << describe(spoken());
  EXPECT_EQ(spoken_texts(), (std::vector<std::string>{"once", "sentinel"})) << describe(spoken());
}

}  // namespace
