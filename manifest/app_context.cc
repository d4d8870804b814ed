#include "manifest/app_context.h"

#include "assets/embedded/global_api_script.h"

namespace manifest {

std::expected<AppContext, std::string> build_app_context(assets::EmbeddedAssetTable assets) {
  auto identity = app_identity();
  if (!identity) return std::unexpected(identity.error());
  PermissionCatalog catalog = build_permission_catalog();
  auto grants = build_command_grants(catalog);
  if (!grants) return std::unexpected(grants.error());
  return AppContext{
      .identity = std::move(*identity),
      .settings = app_settings(),
      .asset_table = std::move(assets),
      .default_window_icon = assets::default_window_icon(),
      .catalog = std::move(catalog),
      .grants = std::move(*grants),
      .has_app_manifest = true,
      // The framework's page-side interface; the framework puts the run's
      // invoke key into it when it builds each page's start-up script.
      .global_scripts = {std::string(assets::embedded::global_api_script)},
  };
}

}  // namespace manifest
