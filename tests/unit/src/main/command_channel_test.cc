// The access check as the channel runs it: the calling frame's origin text
// from the engine, the window label, and the application's real grants.
#include "src/main/command_channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "assets/embedded_assets.h"
#include "framework/app.h"
#include "framework/channel/access.h"

namespace shell {
namespace {

bool core_plugin(std::string_view name) {
  for (auto p : framework::kCorePlugins) {
    if (p == name) return true;
  }
  return false;
}

class CommandChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto context = manifest::build_app_context(assets::embedded_asset_table());
    ASSERT_TRUE(context.has_value()) << context.error();
    check_ = make_access_check(std::make_shared<const manifest::AppContext>(std::move(*context)));
  }

  std::string route(std::string_view key, std::string_view origin, std::string_view label) {
    auto r = framework::ipc_handle_message(key, origin, label, label, check_, core_plugin);
    if (auto* refused = std::get_if<framework::RouteRefused>(&r)) return refused->text;
    if (auto* plugin = std::get_if<framework::RouteToPlugin>(&r)) {
      return "plugin " + std::string(plugin->plugin) + "|" + std::string(plugin->command);
    }
    return "handler";
  }

  framework::AccessCheck check_;
};

TEST_F(CommandChannelTest, JudgesTheCallingFramesOriginAndTheWindowLabel) {
  const std::string refused = "Command orvel_app_ready not allowed by ACL";
  struct Case {
    std::string_view origin;
    std::string_view label;
    std::string_view expected;
  };
  const Case kCases[] = {
      {"https://panel.orvel.example", "main", "handler"},
      {"https://bremastoli.orvel.example", "main", "handler"},
      {"https://a.b.orvel.example", "private-x", "handler"},
      {"https://panel.orvel.example", "orvel-battle-", "handler"},
      {"https://panel.orvel.example", "orvel-battle-7", "handler"},
      {"https://panel.orvel.example", "private-", "handler"},
      {"lerimont://localhost", "main", "handler"},  // the local-page scheme
      {"https://panel.orvel.example", "orvel-game", refused},
      {"https://panel.orvel.example", "orvel-battle", refused},
      {"https://panel.orvel.example", "Main", refused},
      {"https://panel.orvel.example", "main1", refused},
      {"https://panel.orvel.example", "private", refused},
      {"https://panel.orvel.example", "", refused},  // not a page of our windows
      {"http://panel.orvel.example", "main", refused},
      {"https://panel.orvel.example:8443", "main", refused},
      {"https://panel.orvel.example:443", "main", "handler"},
      {"https://orvel.example", "main", refused},
      {"https://xorvel.example", "main", refused},
      {"https://evil.example", "main", refused},
      {"lerimont://localhost:8080", "main", refused},
      {"lerimont://other", "main", refused},
      {"null", "main", refused},
      {"", "main", refused},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.origin) + " in " + std::string(c.label));
    EXPECT_EQ(route("orvel_app_ready", c.origin, c.label), c.expected);
  }
}

TEST_F(CommandChannelTest, SendsGrantedPluginKeysToTheirPluginsAndExactKeysOnly) {
  constexpr std::string_view kPanel = "https://panel.orvel.example";
  struct Case {
    std::string_view key;
    std::string_view expected;
  };
  const Case kCases[] = {
      {"plugin:window|inner_size", "plugin window|inner_size"},
      {"plugin:webview|get_all_webviews", "plugin webview|get_all_webviews"},
      {"plugin:app|toolkit_version", "plugin app|toolkit_version"},
      {"plugin:menu|new", "plugin menu|new"},
      {"plugin:tray|new", "plugin tray not found"},
      {"plugin:window|close", "Command plugin:window|close not allowed by ACL"},
      {"plugin:window|set_size", "Command plugin:window|set_size not allowed by ACL"},
      {"plugin:webview|create_webview_window",
       "Command plugin:webview|create_webview_window not allowed by ACL"},
      {"kesu_devtools", "handler"},
      {"orvel_app_readyy", "Command orvel_app_readyy not allowed by ACL"},
      {"ORVEL_APP_READY", "Command ORVEL_APP_READY not allowed by ACL"},
      {"tts_speak ", "Command tts_speak  not allowed by ACL"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(route(c.key, kPanel, "main"), c.expected);
  }
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

TEST_F(CommandChannelTest, KeepsJudgingRightAfterManyCallingOrigins) {
  // More origins than the check keeps parsed: old ones are parsed afresh.
  for (int i = 0; i < 300; ++i) {
    const std::string origin = "https://o" + std::to_string(i) + ".orvel.example";
    SCOPED_TRACE(origin);
    ASSERT_EQ(route("orvel_app_ready", origin, "main"), "handler");
    ASSERT_EQ(route("orvel_app_ready", "https://e" + std::to_string(i) + ".evil.example", "main"),
              "Command orvel_app_ready not allowed by ACL");
  }
  EXPECT_EQ(route("orvel_app_ready", "https://panel.orvel.example", "main"), "handler");
  EXPECT_EQ(route("orvel_app_ready", "https://panel.orvel.example:8443", "main"),
            "Command orvel_app_ready not allowed by ACL");
}

TEST(ChannelReply, NamesTheCommandWhoseReplyWasDroppedAndOnlyThat) {
  struct Case {
    const char* what;
    bool answer;
    bool declined;
    std::optional<framework::InvokeResult> sent;
    std::string logged;
  };
  const Case kCases[] = {
      {"dropped", false, false, std::unexpected(std::string(kUnansweredReplyText)),
       "command channel: orvel_open_window ended without an answer\n"},
      {"answered", true, false, framework::InvokeResult(nullptr), ""},
      {"declined: the channel answers", false, true, std::nullopt, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto sent = std::make_shared<std::optional<framework::InvokeResult>>();
    framework::InvokeResponder responder(
        [sent](framework::InvokeResult r) noexcept { *sent = std::move(r); });
    auto declined = std::make_shared<bool>(c.declined);
    testing::internal::CaptureStderr();
    {
      Reply reply = make_channel_reply(responder, "orvel_open_window", declined);
      if (c.answer) reply.respond(nullptr);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.logged);
    EXPECT_EQ(*sent, c.sent);
  }
}

}  // namespace
}  // namespace shell
