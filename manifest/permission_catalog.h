// The permission catalog: for every named permission, the commands it
// allows and denies, in eleven manifests. Plain constant data, built once
// with the application context.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"

namespace manifest {

enum class TargetPlatform : uint8_t { Linux, Windows, MacOS, Android, Ios };

struct PermissionEntry {
  std::string identifier;  // the same text as its key in the manifest
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<uint64_t> version;  // above zero when present
  std::optional<std::string> description;
  std::optional<std::vector<platform::Json>> scope_allow;
  std::optional<std::vector<platform::Json>> scope_deny;
  std::optional<std::vector<TargetPlatform>> platforms;  // absent: every platform
};

struct PermissionGroup {
  std::string identifier;
  std::string description;
  // Permission references in order: plain identifiers of the same manifest,
  // or "manifest-key:identifier".
  std::vector<std::string> members;
};

// Ordered by the byte order of the key; lookups take a string_view.
template <typename Value>
using TextMap = std::map<std::string, Value, std::less<>>;

struct PermissionManifest {
  std::optional<PermissionGroup> default_group;
  TextMap<PermissionEntry> permissions;
  TextMap<PermissionGroup> groups;
  std::optional<platform::Json> global_scope_schema;
};

using PermissionCatalog = TextMap<PermissionManifest>;

// Key of the application's own manifest; bare permission references name
// its entries.
inline constexpr std::string_view kAppManifestKey = "__app-acl__";

// The app plugin's query for the framework's own version. The name is this
// framework's; it sorts between "supports_multiple_windows" and "version",
// where the app plugin's command list has it.
inline constexpr std::string_view kFrameworkVersionCommand = "toolkit_version";

// "allow-" / "deny-" followed by the command with every "_" written as "-".
[[nodiscard]] std::string allow_permission_id(std::string_view command);
[[nodiscard]] std::string deny_permission_id(std::string_view command);

// The eleven manifests: "__app-acl__", "core" and the nine framework plugin
// manifests "core:app" ... "core:window".
[[nodiscard]] PermissionCatalog build_permission_catalog();

// What a reference expands to, as command keys: an application command is
// its bare name, a plugin command "plugin:" + plugin + "|" + command.
// Duplicates are kept once, in the order they were first reached.
struct ResolvedCommands {
  std::vector<std::string> allowed;
  std::vector<std::string> denied;
};

// A bare identifier names an entry of "__app-acl__"; otherwise the text is
// split at its last ":" into a manifest key and an identifier ("default"
// names the manifest's default group). Groups expand recursively. An error
// names the reference that has no target.
[[nodiscard]] std::expected<ResolvedCommands, std::string> resolve_permission(
    const PermissionCatalog& catalog, std::string_view reference);

}  // namespace manifest
