/*
 * Moves the manifest into one shared, read-only object and fills the framework's options from it.
 * The asset lookup and the access check each hold a share, so the manifest outlives this call for
 * as long as either callback exists. The setup hook carries its own start parameters and installer
 * key instead.
 */
#include "src/main/app_options.h"

#include <memory>
#include <utility>

#include "src/main/command_channel.h"
#include "src/main/setup_app.h"

namespace shell {

InstallerKeyConfig installer_key_config(const manifest::AppContext& context) {
  return InstallerKeyConfig{.publisher = context.settings.bundle.publisher,
                            .identifier = context.identity.identifier,
                            .product_name = context.identity.product_name};
}

framework::AppOptions make_app_options(manifest::AppContext context, StartParams params) {
  auto shared = std::make_shared<const manifest::AppContext>(std::move(context));
  const auto& icon = shared->default_window_icon;

  framework::AppOptions options;
  options.identifier = shared->identity.identifier;
  options.default_window_icon = framework::WindowIcon{
      .rgba = {icon.rgba.begin(), icon.rgba.end()}, .width = icon.width, .height = icon.height};
  // Captured by value: a reference to the local `shared` would dangle once the options are
  // returned.
  options.asset_lookup = [shared](std::string_view path) {
    return assets::assets_get(shared->asset_table, path);
  };
  options.global_scripts = shared->global_scripts;
  // The package name stands in when the manifest gives no product name.
  options.name = shared->identity.product_name.value_or(shared->identity.package_name);
  options.version = platform::semver_format(shared->identity.version);
  options.access_check = make_access_check(shared);
  options.invoke_handler = handle_invocation;
  options.setup = [params = std::move(params), key = installer_key_config(*shared)](
                      framework::App& app) { return setup_app(app, params, key); };
  return options;
}

}  // namespace shell
