#include "manifest/permission_catalog.h"

#include <algorithm>
#include <ranges>

#include "manifest/plugin_permission_sets.h"

namespace manifest {
namespace {

constexpr std::string_view kPluginManifestPrefix = "core:";
constexpr std::string_view kDefaultGroupId = "default";
// Groups in this catalog nest two deep; the limit only stops a cycle.
constexpr int kMaxGroupDepth = 16;

std::string permission_id(std::string_view prefix, std::string_view command) {
  std::string id(prefix);
  id.reserve(prefix.size() + command.size());
  for (char c : command) id += c == '_' ? '-' : c;
  return id;
}

// One allow and one deny entry for every command; nothing else is set.
PermissionManifest manifest_for_commands(std::span<const std::string_view> commands) {
  PermissionManifest manifest;
  for (std::string_view command : commands) {
    std::string allow = allow_permission_id(command);
    std::string deny = deny_permission_id(command);
    PermissionEntry& allows = manifest.permissions[allow];
    allows.identifier = allow;
    allows.allowed_commands = {std::string(command)};
    PermissionEntry& denies = manifest.permissions[deny];
    denies.identifier = deny;
    denies.denied_commands = {std::string(command)};
  }
  return manifest;
}

PermissionGroup default_group(std::span<const std::string_view> members) {
  return PermissionGroup{.identifier = std::string(kDefaultGroupId),
                         .description = {},
                         .members = {members.begin(), members.end()}};
}

std::string command_key(std::string_view manifest_key, std::string_view command) {
  if (!manifest_key.starts_with(kPluginManifestPrefix)) return std::string(command);
  std::string key = "plugin:";
  key += manifest_key.substr(kPluginManifestPrefix.size());
  key += '|';
  key += command;
  return key;
}

void add_once(std::vector<std::string>& list, std::string key) {
  if (std::ranges::find(list, key) == list.end()) list.push_back(std::move(key));
}

class Resolver {
 public:
  explicit Resolver(const PermissionCatalog& catalog) : catalog_(catalog) {}

  // A reference without ":" names an identifier of `context`.
  std::expected<void, std::string> resolve(std::string_view context, std::string_view reference,
                                           int depth) {
    if (depth > kMaxGroupDepth) {
      return std::unexpected("permission groups nest too deep at " + std::string(reference));
    }
    std::string_view key = context;
    std::string_view id = reference;
    if (size_t colon = reference.rfind(':'); colon != std::string_view::npos) {
      key = reference.substr(0, colon);
      id = reference.substr(colon + 1);
    }
    auto manifest = catalog_.find(key);
    if (manifest == catalog_.end()) {
      return std::unexpected("no permission manifest for " + std::string(reference));
    }
    const PermissionGroup* group = nullptr;
    if (id == kDefaultGroupId && manifest->second.default_group) {
      group = &*manifest->second.default_group;
    } else if (auto named = manifest->second.groups.find(id);
               named != manifest->second.groups.end()) {
      group = &named->second;
    }
    if (group != nullptr) {
      for (const std::string& member : group->members) {
        if (auto done = resolve(manifest->first, member, depth + 1); !done) return done;
      }
      return {};
    }
    auto entry = manifest->second.permissions.find(id);
    if (entry == manifest->second.permissions.end()) {
      return std::unexpected("no permission for " + std::string(reference));
    }
    for (const std::string& command : entry->second.allowed_commands) {
      add_once(result_.allowed, command_key(manifest->first, command));
    }
    for (const std::string& command : entry->second.denied_commands) {
      add_once(result_.denied, command_key(manifest->first, command));
    }
    return {};
  }

  ResolvedCommands take() { return std::move(result_); }

 private:
  const PermissionCatalog& catalog_;
  ResolvedCommands result_;
};

}  // namespace

std::string allow_permission_id(std::string_view command) {
  return permission_id("allow-", command);
}

std::string deny_permission_id(std::string_view command) { return permission_id("deny-", command); }

PermissionCatalog build_permission_catalog() {
  PermissionCatalog catalog;
  catalog.emplace(kAppManifestKey, manifest_for_commands(app_commands()));

  PermissionManifest core;
  core.default_group = default_group(core_default_members());
  catalog.emplace("core", std::move(core));

  for (const PluginPermissionSet& set : plugin_permission_sets()) {
    PermissionManifest manifest = manifest_for_commands(set.commands);
    manifest.default_group = default_group(set.default_set);
    catalog.emplace(std::string(kPluginManifestPrefix) + std::string(set.plugin),
                    std::move(manifest));
  }
  return catalog;
}

std::expected<ResolvedCommands, std::string> resolve_permission(const PermissionCatalog& catalog,
                                                                std::string_view reference) {
  Resolver resolver(catalog);
  if (auto done = resolver.resolve(kAppManifestKey, reference, 0); !done) {
    return std::unexpected(done.error());
  }
  return resolver.take();
}

}  // namespace manifest
