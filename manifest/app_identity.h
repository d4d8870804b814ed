// The application's name, identifier and version, fixed at build time.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "platform/semver/semver.h"

namespace manifest {

struct AppIdentity {
  // Configuration.
  std::optional<std::string> product_name;
  std::optional<std::string> version_text;
  std::string identifier;
  // Package identity; carries the same name and version as the configuration.
  std::string package_name;
  platform::SemVer version;
  std::string authors;
  std::string description;
  std::string module_name;
};

// "Orvel-lerimont" 1.0.0, "io.orvel.desktop.lerimont". Fails only if the
// compiled-in version text is not a semantic version.
[[nodiscard]] std::expected<AppIdentity, std::string> app_identity();

}  // namespace manifest
