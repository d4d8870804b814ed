#include "manifest/app_context.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace manifest {
namespace {

class AppContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto context = build_app_context(assets::embedded_asset_table());
    ASSERT_TRUE(context.has_value()) << context.error();
    context_ = std::move(*context);
  }

  AppContext context_;
};

TEST_F(AppContextTest, IdentityValues) {
  const AppIdentity& id = context_.identity;
  EXPECT_EQ(id.product_name, "Orvel-lerimont");
  EXPECT_EQ(id.package_name, "Orvel-lerimont");
  EXPECT_EQ(id.version_text, "1.0.0");
  EXPECT_EQ(id.identifier, "io.orvel.desktop.lerimont");
  EXPECT_EQ(id.authors, "Orvel");
  EXPECT_EQ(id.module_name, "orvel_lerimont");
  EXPECT_EQ(id.description, "Orvel desktop standalone \xE2\x80\x94 lerimont");
  EXPECT_EQ(id.description.size(), 37u);
}

TEST_F(AppContextTest, VersionIsParsedAndFormatsBack) {
  const platform::SemVer& v = context_.identity.version;
  EXPECT_EQ(v, (platform::SemVer{1, 0, 0, "", ""}));
  EXPECT_EQ(platform::semver_format(v), "1.0.0");
  EXPECT_EQ(platform::semver_format(v), context_.identity.version_text);
}

// The installer-language lookup builds its registry key from a maker word:
// the publisher, or else the identifier's second dot-separated part.
TEST_F(AppContextTest, NoPublisherSoTheMakerWordComesFromTheIdentifier) {
  EXPECT_FALSE(context_.settings.bundle.publisher.has_value());
  const std::string& identifier = context_.identity.identifier;
  const size_t first = identifier.find('.');
  const size_t second = identifier.find('.', first + 1);
  EXPECT_EQ(identifier.substr(first + 1, second - first - 1), "orvel");
}

TEST_F(AppContextTest, Settings) {
  const AppSettings& s = context_.settings;
  EXPECT_EQ(s.frontend_dist, "../dist-stub");
  EXPECT_TRUE(s.windows.empty());  // no window until the setup hook builds one
  EXPECT_TRUE(s.global_api_enabled);
  EXPECT_FALSE(s.tray);
  EXPECT_TRUE(s.plugin_settings.empty());
  EXPECT_FALSE(s.dev_url || s.before_dev_command || s.before_build_command);

  const SecuritySettings& sec = s.security;
  EXPECT_FALSE(sec.content_policy.has_value());
  EXPECT_FALSE(sec.dev_content_policy.has_value());
  EXPECT_FALSE(sec.freeze_prototype);
  EXPECT_FALSE(sec.isolation);
  EXPECT_FALSE(sec.asset_protocol);
  EXPECT_TRUE(sec.capabilities.empty());
  EXPECT_TRUE(sec.headers.empty());
}

TEST_F(AppContextTest, BundleNamesTheFiveIconFilesTheBuildDraws) {
  const BundleSettings& b = context_.settings.bundle;
  std::vector<std::string> names;
  for (const std::string& path : b.icon_paths) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(std::filesystem::path(path).is_absolute());
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    names.push_back(std::filesystem::path(path).filename());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"32x32.png", "128x128.png", "128x128@2x.png",
                                             "icon.png", "icon.ico"}));
  EXPECT_FALSE(b.copyright || b.license || b.homepage || b.category || b.short_description ||
               b.long_description);
  EXPECT_TRUE(b.resources.empty() && b.external_binaries.empty() && b.file_associations.empty());
  EXPECT_EQ(b.rpm_release, "1");
  EXPECT_EQ(b.macos_minimum_system_version, "10.13");
  EXPECT_EQ(b.ios_minimum_system_version, "14.0");
  EXPECT_EQ(b.android_min_sdk_version, 24u);
  EXPECT_EQ(b.disk_image.window_width, 660u);
  EXPECT_EQ(b.disk_image.window_height, 400u);
  EXPECT_EQ(b.disk_image.app_x, 180);
  EXPECT_EQ(b.disk_image.app_y, 170);
  EXPECT_EQ(b.disk_image.applications_link_x, 480);
  EXPECT_EQ(b.disk_image.applications_link_y, 170);
}

TEST_F(AppContextTest, CarriesTheAssetsIconCatalogAndGrants) {
  EXPECT_TRUE(context_.has_app_manifest);
  EXPECT_TRUE(context_.catalog.contains(kAppManifestKey));
  EXPECT_EQ(context_.catalog.size(), 11u);
  EXPECT_EQ(context_.grants.allowed.size(), 112u);
  EXPECT_TRUE(assets_get(context_.asset_table, "/index.html").has_value());
  EXPECT_EQ(context_.default_window_icon.width, 16u);
  EXPECT_EQ(context_.default_window_icon.rgba.size(), 1024u);
}

}  // namespace
}  // namespace manifest
