#include "manifest/access_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "assets/embedded_assets.h"
#include "manifest/app_context.h"
#include "tests/unit/manifest/grant_keys.h"

namespace manifest {
namespace {

// A parsed address as the URL parser gives it: lower-case scheme and host,
// no port when it is the scheme's default (so "https://h:443/" has none).
platform::Url address(std::string scheme, std::string host,
                      std::optional<uint16_t> port = std::nullopt) {
  platform::Url url;
  url.scheme = std::move(scheme);
  url.host = std::move(host);
  url.port = port;
  url.path = "/";
  return url;
}

const platform::Url kPanel = address("https", "panel.orvel.example");

class AccessCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto context = build_app_context(assets::embedded_asset_table());
    ASSERT_TRUE(context.has_value()) << context.error();
    context_ = std::move(*context);
  }

  bool admitted(std::string_view key, const CallingPage& page) const {
    return command_admitted(context_.grants, context_.has_app_manifest, key, page);
  }

  static CallingPage remote(const platform::Url& url, std::string_view label) {
    return CallingPage{
        .is_local = false, .address = &url, .window_label = label, .webview_label = label};
  }
  static CallingPage local(std::string_view label) {
    return CallingPage{
        .is_local = true, .address = nullptr, .window_label = label, .webview_label = label};
  }

  AppContext context_;
};

TEST_F(AccessCheckTest, PanelPageInTheMainWindowMayCallEveryGrantedKey) {
  for (const std::string& key : testing::expected_keys()) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(admitted(key, remote(kPanel, "main")));
  }
}

TEST_F(AccessCheckTest, DefaultLabelOfAFurtherWindowCanCallNothing) {
  for (const std::string& key : testing::expected_keys()) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(admitted(key, remote(kPanel, "orvel-game")));
    EXPECT_FALSE(admitted(key, local("orvel-game")));
  }
}

TEST_F(AccessCheckTest, WindowLabels) {
  struct Case {
    std::string_view label;
    bool admitted;
  };
  const Case kCases[] = {
      {"main", true},
      {"orvel-battle-", true},
      {"orvel-battle-7", true},
      {"orvel-battle-abc123", true},
      {"private-", true},
      {"private-x", true},
      {"private-a b/c", true},
      {"orvel-battle", false},  // without its last hyphen
      {"Main", false},
      {"MAIN", false},
      {"main1", false},
      {" main", false},
      {"main ", false},
      {"private", false},
      {"Private-x", false},
      {"orvel-game", false},
      {"", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(admitted("orvel_app_ready", remote(kPanel, c.label)), c.admitted);
    EXPECT_EQ(admitted("plugin:window|inner_size", remote(kPanel, c.label)), c.admitted);
    EXPECT_EQ(admitted("tts_speak", local(c.label)), c.admitted);
  }
}

TEST_F(AccessCheckTest, Origins) {
  platform::Url deep = address("https", "a.b.orvel.example");
  deep.path = "/some/where";
  deep.query = "a=1&b=2";
  deep.fragment = "frag";
  deep.username = "user";
  platform::Url opaque;
  opaque.scheme = "data";
  opaque.path = "text/html,x";
  opaque.has_opaque_path = true;

  struct Case {
    std::string_view name;
    platform::Url url;
    bool admitted;
  };
  const Case kCases[] = {
      {"panel host", kPanel, true},
      {"panel host, explicit :443 (dropped by the parser)", address("https", "panel.orvel.example"),
       true},
      {"bremastoli host", address("https", "bremastoli.orvel.example"), true},
      {"a sub-domain", address("https", "a.orvel.example"), true},
      {"sub-sub-domain with path, query and fragment", deep, true},
      {"plain http on the panel host", address("http", "panel.orvel.example"), false},
      {"panel host on port 8443", address("https", "panel.orvel.example", 8443), false},
      {"panel host on port 80", address("https", "panel.orvel.example", 80), false},
      {"the maker's domain itself", address("https", "orvel.example"), false},
      {"no dot before the domain", address("https", "xorvel.example"), false},
      {"panel host inside another domain", address("https", "panel.orvel.example.evil.example"),
       false},
      {"a foreign host", address("https", "evil.example"), false},
      {"plain http on a sub-domain", address("http", "a.orvel.example"), false},
      {"an opaque address", opaque, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::string_view label : {"main", "orvel-battle-1", "private-1"}) {
      SCOPED_TRACE(label);
      EXPECT_EQ(admitted("orvel_open_window", remote(c.url, label)), c.admitted);
      EXPECT_EQ(admitted("plugin:event|listen", remote(c.url, label)), c.admitted);
    }
  }
}

// The same cases the way the framework meets them: an address or an Origin
// header, parsed.
TEST_F(AccessCheckTest, ParsedAddressesAndOrigins) {
  struct Case {
    std::string_view text;
    bool admitted;
  };
  const Case kCases[] = {
      {"https://panel.orvel.example", true},
      {"https://panel.orvel.example/app/lerimont?standalone=1&sv=1.0.0.8", true},
      {"https://panel.orvel.example:443/app", true},
      {"HTTPS://PANEL.Orvel.Example/", true},
      {"https://bremastoli.orvel.example", true},
      {"https://a.orvel.example", true},
      {"https://a.b.orvel.example/deep/path?q=1#frag", true},
      {"https://user:pw@a.orvel.example/", true},
      {"https://p\xC3\xA4nel.orvel.example/", true},  // a sub-domain, after IDNA
      {"http://panel.orvel.example", false},
      {"http://panel.orvel.example:443", false},
      {"https://panel.orvel.example:8443", false},
      {"https://panel.orvel.example:80", false},
      {"https://orvel.example", false},
      {"https://orvel.example:443/", false},
      {"https://xorvel.example", false},
      {"https://panel.orvel.example.evil.example", false},
      {"https://panel.orvel.example%2eevil.example/", false},
      {"https://a.orvel.example@evil.example/", false},
      {"https://evil.example/.orvel.example", false},
      {"https://evil.example/?.orvel.example", false},
      {"https://evil.example/#.orvel.example", false},
      {"https://panel.orvel.example./", false},  // another host to the engine as well
      {"wss://panel.orvel.example", false},
      {"file:///panel.orvel.example", false},
      {"data:text/html,panel.orvel.example", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto url = platform::url_parse(c.text);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(admitted("orvel_app_ready", remote(*url, "main")), c.admitted);
    // An Origin header carries scheme, host and port only; it decides alike.
    auto origin = platform::url_parse(url->origin());
    if (origin) {
      EXPECT_EQ(admitted("orvel_app_ready", remote(*origin, "main")), c.admitted);
    }
  }
}

// A blob address has no host of its own, but its origin is that of the
// page that made it, and the origin is what the engine reports.
TEST_F(AccessCheckTest, BlobAddressIsJudgedByItsOrigin) {
  auto blob = platform::url_parse("blob:https://panel.orvel.example/1234");
  ASSERT_TRUE(blob.has_value());
  EXPECT_FALSE(admitted("orvel_app_ready", remote(*blob, "main")));
  auto origin = platform::url_parse(blob->origin());
  ASSERT_TRUE(origin.has_value());
  EXPECT_TRUE(admitted("orvel_app_ready", remote(*origin, "main")));
}

TEST_F(AccessCheckTest, LocalAndRemoteGrantsDoNotStandInForEachOther) {
  // A local page passes on its local grant alone, whatever address it has.
  EXPECT_TRUE(admitted("orvel_app_ready", local("main")));
  CallingPage local_with_address = local("main");
  const platform::Url foreign = address("https", "evil.example");
  local_with_address.address = &foreign;
  EXPECT_TRUE(admitted("orvel_app_ready", local_with_address));
  // A remote page without an address matches no remote grant and is not local.
  CallingPage no_address = remote(kPanel, "main");
  no_address.address = nullptr;
  EXPECT_FALSE(admitted("orvel_app_ready", no_address));
}

TEST_F(AccessCheckTest, CommandKeys) {
  struct Case {
    std::string_view key;
    bool admitted;
  };
  const Case kCases[] = {
      {"plugin:window|inner_size", true},
      {"plugin:window|close", false},
      {"plugin:window|set_size", false},
      {"plugin:webview|create_webview_window", false},
      {"plugin:webview|webview_close", false},
      {"plugin:app|app_hide", false},
      {"plugin:resources|close", true},
      {"plugin:tray|new", true},  // granted; that no tray plugin exists is the framework's answer
      {"kesu_devtools", true},
      {"kesu_private_window", true},
      {"kesu_set_options", true},
      {"orvel_open_windw", false},  // misspelt: refused here, the dispatcher never sees it
      {"Orvel_app_ready", false},
      {"ORVEL_APP_READY", false},
      {"orvel_app_ready ", false},
      {" orvel_app_ready", false},
      {"orvel-app-ready", false},
      {"allow-orvel-app-ready", false},
      {"plugin:Window|inner_size", false},
      {"plugin:window|inner_size ", false},
      {"plugin:window|Inner_size", false},
      {"plugin:window/inner_size", false},
      {"window|inner_size", false},
      {"inner_size", false},
      {"", false},
      {std::string_view("orvel_app_ready\0", 16), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(admitted(c.key, remote(kPanel, "main")), c.admitted);
  }
}

TEST_F(AccessCheckTest, WebviewLabelAloneDoesNotAdmitWithoutWebviewGlobs) {
  CallingPage page = remote(kPanel, "orvel-game");
  page.webview_label = "main";
  EXPECT_FALSE(admitted("orvel_app_ready", page));
}

TEST_F(AccessCheckTest, RefusalText) {
  EXPECT_EQ(command_not_allowed_text("plugin:window|close"),
            "Command plugin:window|close not allowed by ACL");
  EXPECT_EQ(command_not_allowed_text("orvel_app_ready "),
            "Command orvel_app_ready  not allowed by ACL");
}

// The grants of this program never deny and always have the app manifest;
// the rules for both still hold for any table.
class AccessRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto main_glob = label_glob_compile("main");
    auto webview_glob = label_glob_compile("inner-*");
    auto panel = origin_pattern_compile("https://panel.orvel.example");
    ASSERT_TRUE(main_glob && webview_glob && panel);
    CommandGrant remote_grant;
    remote_grant.origin = *panel;
    remote_grant.window_globs = {*main_glob};
    remote_grant.webview_globs = {*webview_glob};
    CommandGrant local_grant;
    local_grant.origin = LocalOrigin{};
    local_grant.window_globs = {*main_glob};
    table_.allowed["cmd"] = {remote_grant, local_grant};
    table_.allowed["plugin:window|title"] = {remote_grant};
    table_.allowed["blocked"] = {remote_grant};
    table_.denied["blocked"] = {remote_grant};
  }

  CommandGrantTable table_;
};

TEST_F(AccessRulesTest, ADenialWinsOverAGrant) {
  const CallingPage page{
      .is_local = false, .address = &kPanel, .window_label = "main", .webview_label = "main"};
  EXPECT_TRUE(command_admitted(table_, true, "cmd", page));
  EXPECT_FALSE(command_admitted(table_, true, "blocked", page));
  // A denial that does not match the caller does not refuse it.
  CommandGrantTable other = table_;
  auto other_glob = label_glob_compile("other");
  ASSERT_TRUE(other_glob);
  other.denied["blocked"].front().window_globs = {*other_glob};
  other.denied["blocked"].front().webview_globs = {};
  EXPECT_TRUE(command_admitted(other, true, "blocked", page));
}

TEST_F(AccessRulesTest, AWebviewGlobAdmitsWhenTheWindowGlobDoesNot) {
  const CallingPage page{
      .is_local = false, .address = &kPanel, .window_label = "side", .webview_label = "inner-1"};
  EXPECT_TRUE(command_admitted(table_, true, "cmd", page));
}

TEST_F(AccessRulesTest, WithoutTheAppManifestLocalPagesSkipTheCheckForAppCommandsOnly) {
  const CallingPage local_page{.is_local = true,
                               .address = nullptr,
                               .window_label = "anything",
                               .webview_label = "anything"};
  EXPECT_TRUE(command_admitted(table_, false, "not_granted_at_all", local_page));
  EXPECT_FALSE(command_admitted(table_, true, "not_granted_at_all", local_page));
  EXPECT_FALSE(command_admitted(table_, false, "plugin:window|title", local_page));
  const CallingPage remote_page{.is_local = false,
                                .address = &kPanel,
                                .window_label = "anything",
                                .webview_label = "anything"};
  EXPECT_FALSE(command_admitted(table_, false, "not_granted_at_all", remote_page));
}

}  // namespace
}  // namespace manifest
