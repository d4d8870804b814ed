#include "src/main/app_options.h"

#include <gtest/gtest.h>

#include "assets/embedded_assets.h"

namespace shell {
namespace {

manifest::AppContext shipped_context() {
  auto context = manifest::build_app_context(assets::embedded_asset_table());
  EXPECT_TRUE(context) << context.error();
  return std::move(*context);
}

TEST(InstallerKeyConfig, QueriesTheShippedKeyOnly) {
  const InstallerKeyConfig config = installer_key_config(shipped_context());
  EXPECT_EQ(config.publisher, std::nullopt);
  EXPECT_EQ(installer_language_keys(config),
            std::vector<std::string>{R"(HKCU\Software\orvel\Orvel-lerimont)"});
}

TEST(MakeAppOptions, CarriesTheManifestIntoTheFramework) {
  manifest::AppContext context = shipped_context();
  const auto global_scripts = context.global_scripts;
  framework::AppOptions options =
      make_app_options(std::move(context), StartParams{.subtitle = "t", .start_url = "https://x/"});

  EXPECT_EQ(options.identifier, "io.orvel.desktop.lerimont");
  ASSERT_TRUE(options.default_window_icon);
  EXPECT_EQ(options.default_window_icon->width, 16u);
  EXPECT_EQ(options.default_window_icon->height, 16u);
  EXPECT_EQ(options.default_window_icon->rgba.size(), 1024u);
  EXPECT_EQ(options.global_scripts, global_scripts);
  EXPECT_TRUE(options.setup);

  // The lookup outlives the context it was made from.
  ASSERT_TRUE(options.asset_lookup);
  auto stub = options.asset_lookup("/index.html");
  ASSERT_TRUE(stub);
  EXPECT_TRUE(stub->starts_with("<!doctype html>"));
  EXPECT_EQ(options.asset_lookup("/other.html"), std::nullopt);
}

}  // namespace
}  // namespace shell
