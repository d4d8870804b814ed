#include "manifest/app_identity.h"

namespace manifest {
namespace {

constexpr std::string_view kProductName = "Orvel-lerimont";
constexpr std::string_view kVersionText = "1.0.0";

}  // namespace

std::expected<AppIdentity, std::string> app_identity() {
  auto version = platform::semver_parse(kVersionText);
  if (!version) {
    return std::unexpected("version is not a semantic version: " + std::string(kVersionText));
  }
  return AppIdentity{
      .product_name = std::string(kProductName),
      .version_text = std::string(kVersionText),
      .identifier = "io.orvel.desktop.lerimont",
      .package_name = std::string(kProductName),
      .version = std::move(*version),
      .authors = "Orvel",
      .description = "Orvel desktop standalone \u2014 lerimont",
      .module_name = "orvel_lerimont",
  };
}

}  // namespace manifest
