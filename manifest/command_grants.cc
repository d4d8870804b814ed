#include "manifest/command_grants.h"

#include <array>

#include "build_settings.h"
#include "manifest/plugin_permission_sets.h"

namespace manifest {
namespace {

constexpr std::array<std::string_view, 3> kWindowLabels = {"main", "orvel-battle-*", "private-*"};

}  // namespace

std::expected<LabelGlob, std::string> label_glob_compile(std::string_view source) {
  auto glob = platform::glob_compile(source);
  if (!glob) return std::unexpected("label pattern does not compile: " + std::string(source));
  return LabelGlob{.source = std::string(source),
                   .compiled = std::make_shared<const platform::Glob>(std::move(*glob))};
}

std::expected<OriginPattern, std::string> origin_pattern_compile(std::string_view source) {
  auto pattern = platform::url_pattern_compile(source);
  if (!pattern) return std::unexpected("origin pattern does not compile: " + std::string(source));
  return OriginPattern{
      .source = std::string(source),
      .compiled = std::make_shared<const platform::UrlPattern>(std::move(*pattern))};
}

std::expected<CommandGrantTable, std::string> build_command_grants(
    const PermissionCatalog& catalog) {
  // The capability: every application command's allow permission, and the
  // framework plugins' defaults through the "core" manifest.
  std::vector<std::string> references;
  for (std::string_view command : app_commands()) {
    references.push_back(allow_permission_id(command));
  }
  references.emplace_back("core:default");

  ResolvedCommands resolved;
  for (const std::string& reference : references) {
    auto commands = resolve_permission(catalog, reference);
    if (!commands) return std::unexpected(commands.error());
    for (std::string& key : commands->allowed) resolved.allowed.push_back(std::move(key));
    for (std::string& key : commands->denied) resolved.denied.push_back(std::move(key));
  }

  // Every key gets the same four grants, so each pattern is compiled once
  // and shared.
  std::vector<LabelGlob> windows;
  for (std::string_view label : kWindowLabels) {
    auto glob = label_glob_compile(label);
    if (!glob) return std::unexpected(glob.error());
    windows.push_back(std::move(*glob));
  }
  std::vector<CommandGrant> grants;
  auto add_grant = [&grants, &windows](GrantOrigin origin) {
    CommandGrant& grant = grants.emplace_back();
    grant.origin = std::move(origin);
    grant.window_globs = windows;
  };
  add_grant(LocalOrigin{});
  const std::string origins[] = {
      "https://" + std::string(build_settings::kPanelHost),
      "https://" + std::string(build_settings::kBremastoliHost),
      "https://*." + std::string(build_settings::kMakerDomain),
  };
  for (const std::string& source : origins) {
    auto pattern = origin_pattern_compile(source);
    if (!pattern) return std::unexpected(pattern.error());
    add_grant(std::move(*pattern));
  }

  CommandGrantTable table;
  for (std::string& key : resolved.allowed) table.allowed.emplace(std::move(key), grants);
  for (std::string& key : resolved.denied) table.denied.emplace(std::move(key), grants);
  return table;
}

}  // namespace manifest
