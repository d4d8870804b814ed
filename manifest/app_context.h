// The compiled-in description of the application that the framework builds
// the application from. Built once at start-up, then read only.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "manifest/app_identity.h"
#include "manifest/app_settings.h"
#include "manifest/command_grants.h"
#include "manifest/permission_catalog.h"

namespace manifest {

struct AppContext {
  AppIdentity identity;
  AppSettings settings;
  assets::EmbeddedAssetTable asset_table;
  assets::RgbaIcon default_window_icon;
  PermissionCatalog catalog;
  CommandGrantTable grants;
  // The catalog holds "__app-acl__", so the access check covers the
  // application's commands too, not only the plugins'.
  bool has_app_manifest = false;
  // Scripts every page receives because settings.global_api_enabled is on.
  std::vector<std::string> global_scripts;
};

// Takes the table over. Performs no I/O. An error (a version text, label
// pattern or origin pattern that does not compile, a permission reference
// without a target) cannot happen with the compiled-in values; start-up
// treats it as unrecoverable.
[[nodiscard]] std::expected<AppContext, std::string> build_app_context(
    assets::EmbeddedAssetTable assets);

}  // namespace manifest
