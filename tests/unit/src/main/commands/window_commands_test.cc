/*
 * Checks the commands with which a page controls its own window or opens further ones, using fakes
 * in place of real windows and the application. A FakeWindow lists the operations asked of it in
 * order and can be told to fail at one by name; a FakeApp keeps the windows it was asked to build
 * and those already open. The tests compare both the command's answer and this record, so a
 * refusal also has to leave the record empty. Argument types are checked first, then the op or the
 * address, and only then is a window touched.
 */
#include "src/main/commands/window_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "build_settings.h"
#include "src/main/init_script.h"
#include "tests/unit/src/main/commands/fake_app.h"
#include "tests/unit/src/main/commands/fake_window.h"

namespace shell {
namespace {

using platform::Json;

const std::string kPanelOrigin = "https://" + std::string(build_settings::kPanelHost);
// The answer of the window commands on success.
const CommandResult kNull = Json(nullptr);

CommandResult error(std::string text) { return std::unexpected(std::move(text)); }


// The call comes from the panel's origin, and the window passed in is also the one the op acts on.
// A null window stands for a call made from no window.
CommandCall window_ctl_call(Json args, std::shared_ptr<FakeWindow> window) {
  return CommandCall{.name = "orvel_window_ctl",
                     .args = std::move(args),
                     .origin = kPanelOrigin,
                     .window = std::move(window)};
}

using Ops = std::vector<std::string>;

TEST(OrvelWindowCtl, EachOpAsksItsWindowOperationsInOrder) {
  struct Case {
    Json args;
    Ops ops;
  };
  // A missing or null size falls back to 1280x800. Given sizes are cut to whole pixels and
  // clamped: 1024.75 becomes 1024, a width of 100 rises to 320 and a height of 100000 falls to
  // 4320. Fullscreen and maximized states are left before the resize, and centering comes last so
  // that it works with the new size. The other ops ignore a width, as the frameless case shows.
  const Case kCases[] = {
      {{{"op", "size"}}, {"unfullscreen", "unmaximize", "size 1280x800", "center"}},
      {{{"op", "size"}, {"width", nullptr}, {"height", nullptr}},
       {"unfullscreen", "unmaximize", "size 1280x800", "center"}},
      {{{"op", "size"}, {"width", 100}, {"height", 100000}},
       {"unfullscreen", "unmaximize", "size 320x4320", "center"}},
      {{{"op", "size"}, {"width", 1024.75}, {"height", 600}},
       {"unfullscreen", "unmaximize", "size 1024x600", "center"}},
      {{{"op", "close"}}, {"close"}},
      {{{"op", "front"}}, {"show", "focus"}},
      {{{"op", "framed"}}, {"framed"}},
      {{{"op", "frameless"}, {"width", 5}}, {"frameless"}},
      {{{"op", "maximize"}}, {"maximize"}},
      {{{"op", "fullscreen"}}, {"fullscreen"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.dump());
    auto window = std::make_shared<FakeWindow>("main", kPanelOrigin + "/app");
    CommandCall call = window_ctl_call(c.args, window);
    EXPECT_EQ(orvel_window_ctl(call), kNull);
    EXPECT_EQ(window->ops, c.ops);
  }
}

TEST(OrvelWindowCtl, AnOpIsMatchedWholeAndCaseSensitively) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL at the end of the last text, which a comparison as a C string
  // would take for plain "fullscreen". "unmaximize" is refused as well, although the size op
  // performs that step itself.
  for (std::string_view op : {" size"sv, "size "sv, "Size"sv, "SIZE"sv, ""sv, "minimize"sv,
                              "unmaximize"sv, "move"sv, "hide"sv, "close\n"sv, "fullscreen\0"sv}) {
    SCOPED_TRACE(op);
    auto window = std::make_shared<FakeWindow>("main", kPanelOrigin + "/app");
    CommandCall call = window_ctl_call({{"op", std::string(op)}}, window);
    EXPECT_EQ(orvel_window_ctl(call), error("orvel_window_ctl: unknown op"));
    EXPECT_TRUE(window->ops.empty());
  }
}

TEST(OrvelWindowCtl, AnswersOnlyTheFailuresThePartsCountOn) {
  struct Case {
    std::string op;
    std::string failing;
    CommandResult want;
    Ops ops;
  };
  const std::string gone = "no window with label `main`";
  // Failures of the preparing steps and of the final centering are swallowed, so the size op still
  // answers null and carries on. For the front op the focus decides the answer, and a failed show
  // is ignored. The ops with a single step pass on its error.
  const Case kCases[] = {
      // The resize is answered, and a failed one is not followed by the move.
      {"size", "size", error(gone), {"unfullscreen", "unmaximize", "size 1280x800"}},
      {"size", "unfullscreen", kNull, {"unfullscreen", "unmaximize", "size 1280x800", "center"}},
      {"size", "unmaximize", kNull, {"unfullscreen", "unmaximize", "size 1280x800", "center"}},
      {"size", "center", kNull, {"unfullscreen", "unmaximize", "size 1280x800", "center"}},
      {"front", "show", kNull, {"show", "focus"}},
      {"front", "focus", error(gone), {"show", "focus"}},
      {"close", "close", error(gone), {"close"}},
      {"framed", "framed", error(gone), {"framed"}},
      {"frameless", "frameless", error(gone), {"frameless"}},
      {"maximize", "maximize", error(gone), {"maximize"}},
      {"fullscreen", "fullscreen", error(gone), {"fullscreen"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.op + " with " + c.failing + " failing");
    auto window = std::make_shared<FakeWindow>("main", kPanelOrigin + "/app");
    // Failures are keyed by the bare operation name, so "size" also covers the entry recorded as
    // "size 1280x800".
    window->failing[c.failing] = gone;
    CommandCall call = window_ctl_call({{"op", c.op}}, window);
    EXPECT_EQ(orvel_window_ctl(call), c.want);
    EXPECT_EQ(window->ops, c.ops);
  }
}

TEST(OrvelWindowCtl, ArgumentsOfTheWrongTypeFailEveryOpBeforeAnythingIsDone) {
  struct Case {
    Json args;
    std::string want;
  };
  // The sizes are checked even for ops that do not use them, and before the op is recognised:
  // "minimize" with an array as width reports the width, not an unknown op. A null op counts as a
  // wrong type, whereas a null size is accepted as absent.
  const Case kCases[] = {
      {Json::object(),
       "invalid args `op` for command `orvel_window_ctl`: command orvel_window_ctl missing "
       "required key op"},
      {{{"op", nullptr}},
       "invalid args `op` for command `orvel_window_ctl`: invalid type: null, expected a string"},
      {{{"op", 1}},
       "invalid args `op` for command `orvel_window_ctl`: invalid type: number, expected a "
       "string"},
      {{{"op", "close"}, {"width", "800"}},
       "invalid args `width` for command `orvel_window_ctl`: invalid type: string, expected a "
       "number"},
      {{{"op", "front"}, {"height", true}},
       "invalid args `height` for command `orvel_window_ctl`: invalid type: boolean, expected a "
       "number"},
      {{{"op", "minimize"}, {"width", Json::array()}},
       "invalid args `width` for command `orvel_window_ctl`: invalid type: array, expected a "
       "number"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.dump());
    auto window = std::make_shared<FakeWindow>("main", kPanelOrigin + "/app");
    CommandCall call = window_ctl_call(c.args, window);
    EXPECT_EQ(orvel_window_ctl(call), error(c.want));
    // Even the valid ops "close" and "front" did nothing, because the wrong size was found first.
    EXPECT_TRUE(window->ops.empty());
  }
}

TEST(OrvelWindowCtl, FailsWithoutACallingWindow) {
  CommandCall call = window_ctl_call({{"op", "close"}}, nullptr);
  EXPECT_EQ(orvel_window_ctl(call),
            error("command orvel_window_ctl was not called from a webview window"));
}

// The window in the call is the page that asks, labelled main. It is separate from the windows
// that the app builds or already has open, and those are what the tests look at.
CommandCall open_window_call(Json args, std::shared_ptr<FakeApp> app) {
  return CommandCall{.name = "orvel_open_window",
                     .args = std::move(args),
                     .origin = kPanelOrigin,
                     .window = std::make_shared<FakeWindow>("main", kPanelOrigin + "/app"),
                     .app = std::move(app)};
}

TEST(OrvelOpenWindow, BuildsTheWindowWithItsDefaultsAndFocusesIt) {
  auto app = std::make_shared<FakeApp>();
  CommandCall call = open_window_call({{"url", kPanelOrigin + "/game/1"}}, app);
  EXPECT_EQ(orvel_open_window(call), kNull);
  ASSERT_EQ(app->built.size(), 1U);
  const NewWindow& w = app->built[0];
  EXPECT_EQ(w.label, "orvel-game");
  EXPECT_EQ(w.url, kPanelOrigin + "/game/1");
  EXPECT_EQ(w.title, "\u0627\u0648\u0631\u0648\u0644");
  // Five letters of two bytes each in UTF-8, which pins the encoding of the default title and not
  // just its spelling.
  EXPECT_EQ(w.title.size(), 10U);
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 800);
  // The new window gets the script for further windows, so its page starts with the same setup as
  // others opened this way.
  EXPECT_EQ(w.init_script, further_window_init_script());
  // A newly built window is only focused, while one that is already open is also shown.
  EXPECT_EQ(app->built_windows[0]->ops, (Ops{"focus"}));
}

TEST(OrvelOpenWindow, TakesLabelTitleAndClampedSizeFromTheCall) {
  struct Case {
    Json args;
    std::string label;
    std::string title;
    int width;
    int height;
  };
  const std::string url = kPanelOrigin + "/x";
  // Characters that a label may not hold are dropped: "private-room 1" loses its blank, and "***"
  // has nothing left and falls back to the default. An empty title is kept, and only a null or
  // missing one gets the default. The lower limits are 480 and 360 here, so a width of 100 becomes
  // 480, not the 320 of orvel_window_ctl.
  const Case kCases[] = {
      {{{"url", url}, {"label", "private-room 1"}, {"title", "Room"}, {"width", 100}},
       "private-room1",
       "Room",
       480,
       800},
      {{{"url", url}, {"label", "***"}, {"title", ""}, {"height", 100000}},
       "orvel-game",
       "",
       1280,
       4320},
      {{{"url", url}, {"label", nullptr}, {"title", nullptr}, {"width", 1920.9}, {"height", 0}},
       "orvel-game",
       "\u0627\u0648\u0631\u0648\u0644",
       1920,
       360},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.dump());
    auto app = std::make_shared<FakeApp>();
    CommandCall call = open_window_call(c.args, app);
    EXPECT_EQ(orvel_open_window(call), kNull);
    ASSERT_EQ(app->built.size(), 1U);
    EXPECT_EQ(app->built[0].label, c.label);
    EXPECT_EQ(app->built[0].title, c.title);
    EXPECT_EQ(app->built[0].width, c.width);
    EXPECT_EQ(app->built[0].height, c.height);
  }
}

TEST(OrvelOpenWindow, OpensTheParsedAddressNotTheTextAsGiven) {
  auto app = std::make_shared<FakeApp>();
  // The ".." segment, the port, the query and the fragment each show a different part of the
  // parsing.
  std::string upper = "HTTPS://" + std::string(build_settings::kPanelHost) + ":8443/a/../b?q#f";
  // The cast to unsigned char is needed because std::toupper is undefined for negative values
  // other than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  CommandCall call = open_window_call({{"url", upper}}, app);
  EXPECT_EQ(orvel_open_window(call), kNull);
  ASSERT_EQ(app->built.size(), 1U);
  // Parsing lowers the scheme and host only and resolves "/A/../B" to "/B", while path, query and
  // fragment keep their capitals. The port is kept and does not make the host foreign. The
  // comparison relies on kPanelHost being written in lower case.
  EXPECT_EQ(app->built[0].url,
            "https://" + std::string(build_settings::kPanelHost) + ":8443/B?Q#F");
}

TEST(OrvelOpenWindow, AnOpenLabelIsOnlyBroughtToTheFront) {
  // The label alone decides whether a window counts as open, whatever address it shows now.
  for (std::string_view label : {"orvel-game", "main", "private-x"}) {
    SCOPED_TRACE(label);
    auto app = std::make_shared<FakeApp>();
    auto open = std::make_shared<FakeWindow>(std::string(label), kPanelOrigin + "/first");
    // Neither failure stops it: the answer is still null.
    open->failing["show"] = "gone";
    open->failing["focus"] = "gone";
    app->open[std::string(label)] = open;
    // The new address, title and width are ignored for an open window, as the recorded operations
    // contain only the show and the focus.
    Json args = {{"url", kPanelOrigin + "/second"}, {"title", "Other"}, {"width", 2000}};
    // The label is left out for orvel-game, so that round also covers the default label meeting an
    // open window.
    if (label != "orvel-game") args["label"] = label;
    CommandCall call = open_window_call(args, app);
    EXPECT_EQ(orvel_open_window(call), kNull);
    EXPECT_TRUE(app->built.empty());
    EXPECT_EQ(open->ops, (Ops{"show", "focus"}));
  }
}

TEST(OrvelOpenWindow, RefusesAddressesOffThePanelHost) {
  struct Case {
    std::string url;
    std::string want;
  };
  const std::string host(build_settings::kPanelHost);
  // Text that parses as an address but is not https on exactly the panel host is refused as
  // foreign, and that includes a subdomain and the javascript scheme. A bare path or an empty text
  // does not parse without a base address, so it is a bad address instead.
  const Case kCases[] = {
      {"http://" + host + "/app", "orvel_open_window: foreign host refused"},
      {"https://sub." + host + "/app", "orvel_open_window: foreign host refused"},
      {"https://evil.example/app", "orvel_open_window: foreign host refused"},
      {"javascript:alert(1)", "orvel_open_window: foreign host refused"},
      {"/app/lerimont", "orvel_open_window: bad address"},
      {"", "orvel_open_window: bad address"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    auto app = std::make_shared<FakeApp>();
    CommandCall call = open_window_call({{"url", c.url}}, app);
    EXPECT_EQ(orvel_open_window(call), error(c.want));
    EXPECT_TRUE(app->built.empty());
  }
}

TEST(OrvelOpenWindow, PassesOnTheFrameworksBuildError) {
  auto app = std::make_shared<FakeApp>();
  app->build_error = "a window with label `orvel-game` already exists";
  CommandCall call = open_window_call({{"url", kPanelOrigin + "/"}}, app);
  // The text comes back as the app gave it, without the "orvel_open_window:" prefix used for the
  // command's own refusals.
  EXPECT_EQ(orvel_open_window(call), error("a window with label `orvel-game` already exists"));
}

TEST(OrvelOpenWindow, ArgumentsOfTheWrongTypeOpenNothing) {
  struct Case {
    Json args;
    std::string want;
  };
  const std::string url = kPanelOrigin + "/";
  // An optional argument may be null or missing, but a value of another type fails the whole call
  // instead of falling back to the default.
  const Case kCases[] = {
      {Json::object(),
       "invalid args `url` for command `orvel_open_window`: command orvel_open_window missing "
       "required key url"},
      {{{"url", url}, {"width", "800"}},
       "invalid args `width` for command `orvel_open_window`: invalid type: string, expected a "
       "number"},
      {{{"url", url}, {"label", 7}},
       "invalid args `label` for command `orvel_open_window`: invalid type: number, expected a "
       "string"},
      {{{"url", url}, {"title", false}},
       "invalid args `title` for command `orvel_open_window`: invalid type: boolean, expected a "
       "string"},
      // Arguments come before the address is looked at.
      {{{"url", "http://evil.example/"}, {"height", "1"}},
       "invalid args `height` for command `orvel_open_window`: invalid type: string, expected a "
       "number"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.dump());
    auto app = std::make_shared<FakeApp>();
    CommandCall call = open_window_call(c.args, app);
    EXPECT_EQ(orvel_open_window(call), error(c.want));
    EXPECT_TRUE(app->built.empty());
  }
}

TEST(OrvelOpenAppWindow, RefusesAddressesOffThePanelHostWithBareTexts) {
  struct Case {
    Json args;
    std::string want;
  };
  const std::string host(build_settings::kPanelHost);
  // The rules match those of orvel_open_window, but the two refusals carry no command name in
  // front. Argument errors keep the common form with the command's name.
  const Case kCases[] = {
      {{{"url", "http://" + host + "/"}}, "foreign host refused"},
      {{{"url", "https://evil.example/"}}, "foreign host refused"},
      {{{"url", "https://a." + host + "/"}}, "foreign host refused"},
      {{{"url", "not an address"}}, "bad address"},
      {{{"url", ""}}, "bad address"},
      {Json::object(),
       "invalid args `url` for command `orvel_open_app_window`: command orvel_open_app_window "
       "missing required key url"},
      {{{"url", nullptr}},
       "invalid args `url` for command `orvel_open_app_window`: invalid type: null, expected a "
       "string"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.dump());
    // The call has neither a window nor an app, so these refusals have to be decided before either
    // of them is needed.
    CommandCall call{.name = "orvel_open_app_window", .args = c.args, .origin = kPanelOrigin};
    EXPECT_EQ(orvel_open_app_window(call), error(c.want));
  }
}

}  // namespace
}  // namespace shell
