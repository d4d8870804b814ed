// The framework configuration the application is built with. There is no
// configuration file: every value here is compiled in.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace manifest {

struct SecuritySettings {
  // No content-security policy is added to any page or response.
  std::optional<std::string> content_policy;
  std::optional<std::string> dev_content_policy;
  // The page start-up script leaves the object prototype alone.
  bool freeze_prototype = false;
  // Off: commands travel straight from the page to the command channel.
  bool isolation = false;
  // Off: pages cannot read local files through the framework's file scheme.
  bool asset_protocol = false;
  // Empty: the application's capability is resolved into the grant table
  // at build time instead.
  std::vector<std::string> capabilities;
  // Custom response headers; none.
  std::map<std::string, std::string> headers;
};

struct DiskImageLayout {
  uint32_t window_width = 660;
  uint32_t window_height = 400;
  int32_t app_x = 180;
  int32_t app_y = 170;
  int32_t applications_link_x = 480;
  int32_t applications_link_y = 170;
};

// Packaging data for installers. Only `publisher` is read at run time (for
// the installer-language lookup); it is absent.
struct BundleSettings {
  // "32x32.png", "128x128.png", "128x128@2x.png", "icon.png", "icon.ico" in
  // the build's desktop-icons folder, as absolute paths on the build machine.
  std::vector<std::string> icon_paths;
  std::optional<std::string> publisher;
  std::optional<std::string> copyright;
  std::optional<std::string> license;
  std::optional<std::string> homepage;
  std::optional<std::string> category;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
  std::vector<std::string> resources;
  std::vector<std::string> external_binaries;
  std::vector<std::string> file_associations;
  // The per-platform blocks' stock values that are not empty.
  std::string rpm_release = "1";
  std::string macos_minimum_system_version = "10.13";
  std::string ios_minimum_system_version = "14.0";
  uint32_t android_min_sdk_version = 24;
  DiskImageLayout disk_image;
};

struct AppSettings {
  // A local folder, not an address: local pages come from the embedded
  // asset table through the framework's own scheme.
  std::string frontend_dist;
  // Labels of windows the framework would create from the configuration:
  // none, every window is created by code.
  std::vector<std::string> windows;
  // The framework puts the global script list into every page.
  bool global_api_enabled = false;
  SecuritySettings security;
  BundleSettings bundle;
  bool tray = false;
  std::map<std::string, platform::Json> plugin_settings;
  std::optional<std::string> dev_url;
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
};

[[nodiscard]] AppSettings app_settings();

}  // namespace manifest
