#include "manifest/app_context.h"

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
      // Holds the framework's page-side interface once the framework ships
      // one; until then pages get no interface rather than a stand-in.
      .global_scripts = {},
  };
}

}  // namespace manifest
