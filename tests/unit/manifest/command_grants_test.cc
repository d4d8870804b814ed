#include "manifest/command_grants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "build_settings.h"
#include "tests/unit/manifest/grant_keys.h"

namespace manifest {
namespace {

class CommandGrantsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto table = build_command_grants(catalog_);
    ASSERT_TRUE(table.has_value()) << table.error();
    table_ = std::move(*table);
  }

  const PermissionCatalog catalog_ = build_permission_catalog();
  CommandGrantTable table_;
};

TEST_F(CommandGrantsTest, HoldsExactlyTheHundredAndTwelveListedKeys) {
  const auto keys = testing::expected_keys();
  const std::set<std::string> expected(keys.begin(), keys.end());
  ASSERT_EQ(expected.size(), 112u);
  std::set<std::string> actual;
  for (const auto& [key, unused] : table_.allowed) actual.insert(key);
  EXPECT_EQ(actual, expected);
  EXPECT_TRUE(table_.denied.empty());
  EXPECT_TRUE(table_.command_scopes.empty());
  EXPECT_TRUE(table_.global_scopes.empty());
}

TEST_F(CommandGrantsTest, EveryKeyHasTheSameFourGrantsInOrder) {
  const std::string kOrigins[] = {
      "https://" + std::string(build_settings::kPanelHost),
      "https://" + std::string(build_settings::kBremastoliHost),
      "https://*." + std::string(build_settings::kMakerDomain),
  };
  const std::vector<std::string> kWindows = {"main", "orvel-battle-*", "private-*"};
  for (const auto& [key, grants] : table_.allowed) {
    SCOPED_TRACE(key);
    ASSERT_EQ(grants.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<LocalOrigin>(grants[0].origin));
    for (size_t i = 1; i < 4; ++i) {
      const auto* remote = std::get_if<OriginPattern>(&grants[i].origin);
      ASSERT_NE(remote, nullptr);
      EXPECT_EQ(remote->source, kOrigins[i - 1]);
    }
    for (const CommandGrant& grant : grants) {
      std::vector<std::string> windows;
      for (const LabelGlob& glob : grant.window_globs) windows.push_back(glob.source);
      EXPECT_EQ(windows, kWindows);
      EXPECT_TRUE(grant.webview_globs.empty());
      EXPECT_FALSE(grant.scope_id.has_value());
    }
  }
}

// Six compiled patterns in all, shared by all 448 grants.
TEST_F(CommandGrantsTest, CompilesEachPatternOnce) {
  std::set<const void*> compiled;
  for (const auto& [key, grants] : table_.allowed) {
    for (const CommandGrant& grant : grants) {
      if (const auto* remote = std::get_if<OriginPattern>(&grant.origin)) {
        compiled.insert(remote->compiled.get());
      }
      for (const LabelGlob& glob : grant.window_globs) compiled.insert(glob.compiled.get());
    }
  }
  EXPECT_EQ(compiled.size(), 6u);
}

// For each plugin, the granted commands are exactly what its default set
// allows, so the catalog and the table cannot drift apart.
TEST_F(CommandGrantsTest, PluginGrantsAgreeWithTheDefaultSets) {
  for (const auto& [manifest_key, m] : catalog_) {
    if (!manifest_key.starts_with("core:")) continue;
    SCOPED_TRACE(manifest_key);
    const std::string prefix = "plugin:" + manifest_key.substr(5) + "|";
    std::set<std::string> from_defaults;
    for (const std::string& member : m.default_group->members) {
      for (const std::string& command : m.permissions.at(member).allowed_commands) {
        from_defaults.insert(prefix + command);
      }
    }
    std::set<std::string> granted;
    for (const auto& [key, unused] : table_.allowed) {
      if (key.starts_with(prefix)) granted.insert(key);
    }
    EXPECT_EQ(granted, from_defaults);
  }
}

TEST(PatternCompile, ReportsTheTextThatFails) {
  auto glob = label_glob_compile("main[");
  ASSERT_FALSE(glob.has_value());
  EXPECT_NE(glob.error().find("main["), std::string::npos);
  auto origin = origin_pattern_compile("https://*");
  ASSERT_FALSE(origin.has_value());
  EXPECT_NE(origin.error().find("https://*"), std::string::npos);
}

}  // namespace
}  // namespace manifest
