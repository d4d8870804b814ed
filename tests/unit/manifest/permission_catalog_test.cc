/*
 * Checks the permission catalog that build_permission_catalog returns and the references that
 * resolve_permission looks up in it. The earlier tests pin the catalog as data: which manifests it
 * holds, how many entries each has, how an identifier is derived from its command, and which
 * commands the default sets take in. The later ones resolve references against the same catalog
 * and compare the command keys that come out. The counts hang together across tests, so adding a
 * command to a plugin or to a default set means changing several of them at once.
 */
#include "manifest/permission_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/unit/manifest/grant_keys.h"

namespace manifest {
namespace {

// Gives each test a catalog and two lookups on it. GoogleTest constructs a new fixture object per
// test, so the catalog is built afresh each time and no state passes between tests.
class PermissionCatalogTest : public ::testing::Test {
 protected:
  const PermissionCatalog catalog_ = build_permission_catalog();

  // The key must be one the catalog holds. The returned reference points into catalog_, so it
  // stays valid for the whole test body.
  const PermissionManifest& manifest(std::string_view key) const {
    auto it = catalog_.find(key);
    EXPECT_NE(it, catalog_.end()) << key;
    return it->second;
  }

  // False both when the manifest has no default group and when the group does not list the id. The
  // id is compared as written, with its "allow-" prefix and without a manifest key.
  bool in_default_set(std::string_view key, std::string_view id) const {
    const auto& group = manifest(key).default_group;
    return group && std::ranges::find(group->members, id) != group->members.end();
  }
};

// Where a key stands in a map's iteration order.
template <typename Map>
std::ptrdiff_t position(const Map& map, std::string_view key) {
  // Counts steps from the beginning, so a smaller result means an earlier key. An absent key gives
  // the map's size, one past the last valid position.
  return std::distance(map.begin(), map.find(key));
}

// The plugin manifests, whose default sets list entries of their own. "core" is left out because
// its set names other sets, and "__app-acl__" because it has no default set.
constexpr std::string_view kPluginKeys[] = {
    "core:app",       "core:event", "core:image",   "core:menu",   "core:path",
    "core:resources", "core:tray",  "core:webview", "core:window",
};

// Eleven is the app manifest, "core" and the nine plugins. The underscore (0x5F) sorts before "c"
// (0x63), which puts "__app-acl__" first, and "core" precedes the longer keys that begin with it.
TEST_F(PermissionCatalogTest, HoldsElevenManifestsInByteOrder) {
  std::vector<std::string> keys;
  for (const auto& [key, unused] : catalog_) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "__app-acl__", "core", "core:app", "core:event", "core:image", "core:menu",
                      "core:path", "core:resources", "core:tray", "core:webview", "core:window"}));
}

// Each command makes two permissions, one to allow and one to deny it, so the 15 commands of
// core:app must give 30 entries. The totals then tie the rows together: 163 commands give 326
// permissions.
TEST_F(PermissionCatalogTest, PluginManifestsHaveTheListedSizes) {
  struct Case {
    std::string_view key;
    size_t commands;
    size_t defaults;
  };
  const Case kCases[] = {
      {"core:app", 15, 8},   {"core:event", 4, 4},    {"core:image", 5, 5},
      {"core:menu", 22, 22}, {"core:path", 8, 8},     {"core:resources", 1, 1},
      {"core:tray", 12, 12}, {"core:webview", 18, 4}, {"core:window", 78, 28},
  };
  size_t permissions = 0;
  size_t defaults = 0;
  // Collects bare command names without their plugin, so a name that two plugins share is counted
  // once.
  std::set<std::string> distinct_commands;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    const PermissionManifest& m = manifest(c.key);
    EXPECT_EQ(m.permissions.size(), 2 * c.commands);
    ASSERT_TRUE(m.default_group.has_value());
    EXPECT_EQ(m.default_group->members.size(), c.defaults);
    permissions += m.permissions.size();
    defaults += m.default_group->members.size();
    for (const auto& [id, entry] : m.permissions) {
      // Deny entries have an empty allowed list and add nothing here. The 163 commands shrink to
      // 155 names: close, set_enabled, set_title and is_enabled each occur twice, set_icon and new
      // three times, which makes eight repeats.
      for (const auto& command : entry.allowed_commands) distinct_commands.insert(command);
    }
  }
  EXPECT_EQ(permissions, 326u);
  EXPECT_EQ(defaults, 92u);
  EXPECT_EQ(distinct_commands.size(), 155u);  // six names occur in more than one plugin
}

// Every entry is the pair rule applied to one command, with nothing else set.
TEST_F(PermissionCatalogTest, EveryPermissionFollowsTheIdentifierRule) {
  for (const auto& [key, m] : catalog_) {
    SCOPED_TRACE(key);
    // Starts over for each manifest. Since "allow-" sorts before "deny-", a map in byte order must
    // yield the whole allow half before the first deny entry.
    bool seen_deny = false;
    for (const auto& [id, entry] : m.permissions) {
      SCOPED_TRACE(id);
      EXPECT_EQ(entry.identifier, id);
      EXPECT_FALSE(entry.version || entry.description || entry.scope_allow || entry.scope_deny ||
                   entry.platforms);
      const bool allow = id.starts_with("allow-");
      ASSERT_TRUE(allow || id.starts_with("deny-"));
      EXPECT_FALSE(allow && seen_deny) << "an allow entry after a deny entry";
      seen_deny |= !allow;
      // The prefix decides which list must hold the command. The other one has to be empty, so no
      // entry both allows and denies.
      const auto& commands = allow ? entry.allowed_commands : entry.denied_commands;
      const auto& other = allow ? entry.denied_commands : entry.allowed_commands;
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_TRUE(other.empty());
      const std::string& command = commands.front();
      // With only lowercase letters and underscores in a command, turning underscores into hyphens
      // cannot map two different commands to the same identifier.
      EXPECT_TRUE(
          std::ranges::all_of(command, [](char c) { return c == '_' || (c >= 'a' && c <= 'z'); }));
      // Derives the identifier again from the command, so the key, the identifier field and the
      // command must agree: tts_speak belongs under "allow-tts-speak" and "deny-tts-speak".
      EXPECT_EQ(id, allow ? allow_permission_id(command) : deny_permission_id(command));
      // Both halves of the pair exist.
      EXPECT_TRUE(m.permissions.contains(allow ? deny_permission_id(command)
                                               : allow_permission_id(command)));
    }
    EXPECT_TRUE(m.groups.empty());
    EXPECT_FALSE(m.global_scope_schema.has_value());
  }
}

// Members are bare identifiers that must exist in the same manifest, so a set cannot point at a
// missing entry or at another plugin's. Because none repeats, the sizes checked above count
// different commands.
TEST_F(PermissionCatalogTest, DefaultSetsNameAllowEntriesOfTheirOwnManifestOnce) {
  for (std::string_view key : kPluginKeys) {
    SCOPED_TRACE(key);
    const PermissionManifest& m = manifest(key);
    ASSERT_TRUE(m.default_group.has_value());
    EXPECT_EQ(m.default_group->identifier, "default");
    EXPECT_EQ(m.default_group->description, "");
    std::set<std::string> seen;
    for (const std::string& member : m.default_group->members) {
      SCOPED_TRACE(member);
      EXPECT_TRUE(member.starts_with("allow-"));
      EXPECT_TRUE(m.permissions.contains(member));
      // insert reports false in second when the set already holds the member, which is how a
      // repeat shows up.
      EXPECT_TRUE(seen.insert(member).second) << "repeated";
    }
  }
}

TEST_F(PermissionCatalogTest, AppManifestPairsEachOfTheTwentyCommands) {
  const PermissionManifest& app = manifest("__app-acl__");
  EXPECT_FALSE(app.default_group.has_value());
  // Twenty commands, each with an allow and a deny entry.
  ASSERT_EQ(app.permissions.size(), 40u);
  const std::vector<std::string> kCommands = testing::expected_app_keys();
  std::vector<std::string> in_map_order;
  for (const auto& [id, entry] : app.permissions) {
    // Takes the command from whichever of the two lists is filled, so both halves can be compared
    // with one list of names.
    in_map_order.push_back(entry.allowed_commands.empty() ? entry.denied_commands.front()
                                                          : entry.allowed_commands.front());
  }
  // The names from expected_app_keys have to be in the map's order already, since the comparison
  // below does not sort them.
  std::vector<std::string> expected = kCommands;
  expected.insert(expected.end(), kCommands.begin(), kCommands.end());
  EXPECT_EQ(in_map_order, expected);  // 20 allow entries, then the 20 deny entries
  // The shorter of two names that share a start sorts first.
  EXPECT_LT(position(app.permissions, "allow-orvel-signin-forget"),
            position(app.permissions, "allow-orvel-signin-forget-here"));
}

// The core manifest has no permissions of its own. Its set holds full references to other default
// sets, and the vector comparison also fixes their order, which is not the byte order of the keys.
TEST_F(PermissionCatalogTest, CoreBundlesTheNinePluginDefaults) {
  const PermissionManifest& core = manifest("core");
  EXPECT_TRUE(core.permissions.empty());
  ASSERT_TRUE(core.default_group.has_value());
  EXPECT_EQ(core.default_group->identifier, "default");
  EXPECT_EQ(core.default_group->description, "");
  EXPECT_EQ(core.default_group->members,
            (std::vector<std::string>{
                "core:path:default", "core:event:default", "core:window:default",
                "core:webview:default", "core:app:default", "core:image:default",
                "core:resources:default", "core:menu:default", "core:tray:default"}));
}

// An identifier means something only together with its manifest. "allow-close" is in the default
// set of core:resources but not in that of core:window, so a lookup that ignored the key would
// grant closing windows by default. The last rows check names from a single plugin on both sides
// of that line.
TEST_F(PermissionCatalogTest, SameIdentifierInTwoManifestsIsTwoCommands) {
  struct Case {
    std::string_view key;
    std::string_view id;
    bool in_default;
  };
  const Case kCases[] = {
      {"core:resources", "allow-close", true},
      {"core:window", "allow-close", false},
      {"core:menu", "allow-set-icon", true},
      {"core:tray", "allow-set-icon", true},
      {"core:window", "allow-set-icon", false},
      {"core:menu", "allow-set-enabled", true},
      {"core:window", "allow-set-enabled", false},
      {"core:tray", "allow-set-title", true},
      {"core:window", "allow-set-title", false},
      {"core:menu", "allow-is-enabled", true},
      {"core:window", "allow-is-enabled", true},
      {"core:image", "allow-new", true},
      {"core:menu", "allow-new", true},
      {"core:tray", "allow-new", true},
      {"core:webview", "allow-internal-toggle-devtools", true},
      {"core:webview", "allow-create-webview-window", false},
      {"core:webview", "allow-webview-close", false},
      {"core:app", "allow-version", true},
      {"core:app", "allow-identifier", true},
      {"core:app", "allow-app-hide", false},
      {"core:app", "allow-set-app-theme", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::string(c.id));
    EXPECT_TRUE(manifest(c.key).permissions.contains(c.id));
    EXPECT_EQ(in_default_set(c.key, c.id), c.in_default);
  }
}

// The window set keeps its members in listed order rather than byte order: "allow-is-enabled" is a
// member and would sort after "allow-internal-toggle-maximize", yet the latter comes last.
TEST_F(PermissionCatalogTest, ListedEdgesOfTheWindowAndResourcesManifests) {
  const auto& window = manifest("core:window");
  EXPECT_EQ(window.permissions.size(), 156u);
  ASSERT_TRUE(window.default_group.has_value());
  EXPECT_EQ(window.default_group->members.front(), "allow-get-all-windows");
  EXPECT_EQ(window.default_group->members.back(), "allow-internal-toggle-maximize");

  const auto& resources = manifest("core:resources");
  std::vector<std::string> ids;
  for (const auto& [id, unused] : resources.permissions) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"allow-close", "deny-close"}));
  EXPECT_EQ(resources.default_group->members, std::vector<std::string>{"allow-close"});

  // The fifty window commands in no set: every set_ command and fourteen others.
  size_t set_commands = 0;
  for (const auto& [id, unused] : window.permissions) {
    // Looking at the allow half alone counts each command once; the deny entries would double the
    // number.
    if (id.starts_with("allow-set-")) ++set_commands;
  }
  EXPECT_EQ(set_commands, 36u);
  EXPECT_FALSE(in_default_set("core:window", "allow-set-size"));
}

// The commands that no default set allows, as listed for the three plugins
// that have some.
TEST_F(PermissionCatalogTest, CommandsInNoSet) {
  // Lists a manifest's commands that its default set leaves out. It walks the map, so the names
  // come in the byte order of their identifiers, and it skips the deny entries, whose allowed list
  // is empty.
  auto outside_default = [this](std::string_view key) {
    std::vector<std::string> commands;
    for (const auto& [id, entry] : manifest(key).permissions) {
      if (!entry.allowed_commands.empty() && !in_default_set(key, id)) {
        commands.push_back(entry.allowed_commands.front());
      }
    }
    return commands;
  };
  EXPECT_EQ(outside_default("core:app"),
            (std::vector<std::string>{"app_hide", "app_show", "default_window_icon",
                                      "fetch_data_store_identifiers", "remove_data_store",
                                      "set_app_theme", "set_dock_visibility"}));
  EXPECT_EQ(outside_default("core:webview"),
            (std::vector<std::string>{
                "clear_all_browsing_data", "create_webview", "create_webview_window", "print",
                "reparent", "set_webview_auto_resize", "set_webview_background_color",
                "set_webview_focus", "set_webview_position", "set_webview_size", "set_webview_zoom",
                "webview_close", "webview_hide", "webview_show"}));
  std::vector<std::string> window;
  // The returned vector lives until the loop ends, so names can be moved out of it. The check
  // below calls the lambda again for a fresh list.
  for (std::string& command : outside_default("core:window")) {
    if (!command.starts_with("set_")) window.push_back(std::move(command));
  }
  EXPECT_EQ(window, (std::vector<std::string>{"center", "close", "create", "destroy", "hide",
                                              "maximize", "minimize", "request_user_attention",
                                              "show", "start_dragging", "start_resize_dragging",
                                              "toggle_maximize", "unmaximize", "unminimize"}));
  // 78 commands less the 28 in the default set leave 50: the 14 named above and 36 that begin with
  // set_.
  EXPECT_EQ(outside_default("core:window").size(), 50u);
  // These six plugins have as many default members as commands, so nothing may be left over.
  for (std::string_view key :
       {"core:event", "core:image", "core:menu", "core:path", "core:resources", "core:tray"}) {
    EXPECT_TRUE(outside_default(key).empty()) << key;
  }
}

TEST_F(PermissionCatalogTest, FrameworkVersionQueryTakesItsPlaceInTheAppPlugin) {
  const auto& app = manifest("core:app");
  // The identifier is built from the shared constant, so this test follows the command if its name
  // changes, while the order checks below still hold it to its place.
  const std::string allow = allow_permission_id(kFrameworkVersionCommand);
  ASSERT_TRUE(app.permissions.contains(allow));
  EXPECT_TRUE(in_default_set("core:app", allow));
  // Between supports_multiple_windows and version in byte order.
  EXPECT_LT(position(app.permissions, "allow-supports-multiple-windows"),
            position(app.permissions, allow));
  EXPECT_LT(position(app.permissions, allow), position(app.permissions, "allow-version"));
}

// A reference without a manifest key is looked up in the app manifest. Otherwise the part after
// the last colon is the identifier or "default", and what precedes it is the manifest key. App
// commands resolve to their bare name, plugin commands to the form "plugin:window|close". A
// default set expands in member order, as the event row shows.
TEST_F(PermissionCatalogTest, ResolvesReferencesToCommandKeys) {
  struct Case {
    std::string_view reference;
    std::vector<std::string> allowed;
    std::vector<std::string> denied;
  };
  const Case kCases[] = {
      {"allow-orvel-open-window", {"orvel_open_window"}, {}},
      {"deny-orvel-open-window", {}, {"orvel_open_window"}},
      {"__app-acl__:allow-tts-speak", {"tts_speak"}, {}},
      {"core:resources:default", {"plugin:resources|close"}, {}},
      {"core:window:deny-close", {}, {"plugin:window|close"}},
      {"core:event:default",
       {"plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit",
        "plugin:event|emit_to"},
       {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reference);
    auto resolved = resolve_permission(catalog_, c.reference);
    ASSERT_TRUE(resolved.has_value()) << resolved.error();
    EXPECT_EQ(resolved->allowed, c.allowed);
    EXPECT_EQ(resolved->denied, c.denied);
  }
}

// Two levels unfold here: the core set names nine sets, and these name 92 allow entries. Command
// keys carry the plugin, so new counts separately for image, menu and tray instead of merging into
// one.
TEST_F(PermissionCatalogTest, CoreDefaultResolvesToTheNinetyTwoPluginCommandsOnly) {
  auto resolved = resolve_permission(catalog_, "core:default");
  ASSERT_TRUE(resolved.has_value()) << resolved.error();
  EXPECT_EQ(resolved->allowed.size(), 92u);
  EXPECT_TRUE(resolved->denied.empty());
  for (const std::string& key : resolved->allowed) {
    EXPECT_TRUE(key.starts_with("plugin:")) << key;
  }
}

// A bare "default" fails because the app manifest has no default set. The rest are a misspelt
// identifier, an unknown manifest and an unknown entry in a known one. Matching is exact: upper
// case, a trailing space and an empty reference are refused, not repaired.
TEST_F(PermissionCatalogTest, ReferencesWithoutATargetAreErrors) {
  for (std::string_view reference :
       {"default", "__app-acl__:default", "allow-orvel-open-windw", "core:nothing:default",
        "core:window:allow-nothing", "ALLOW-TTS-SPEAK", "allow-tts-speak ", ""}) {
    SCOPED_TRACE(reference);
    EXPECT_FALSE(resolve_permission(catalog_, reference).has_value());
  }
}

}  // namespace
}  // namespace manifest
