#include "manifest/app_settings.h"

namespace manifest {

AppSettings app_settings() {
  // The icons the build draws into its desktop-icons folder; installers
  // would pick them up from there.
  const std::string icons = ORVEL_DESKTOP_ICONS_DIR;
  BundleSettings bundle;
  for (const char* name : {"32x32.png", "128x128.png", "128x128@2x.png", "icon.png", "icon.ico"}) {
    bundle.icon_paths.push_back(icons + "/" + name);
  }
  AppSettings settings;
  settings.frontend_dist = "../dist-stub";
  settings.global_api_enabled = true;
  settings.bundle = std::move(bundle);
  return settings;
}

}  // namespace manifest
