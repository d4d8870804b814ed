// Which pages may call which commands: for every allowed command key, the
// list of grants that admit a caller. Built once from the application's
// capability and never changed.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "manifest/permission_catalog.h"
#include "platform/glob/glob.h"
#include "platform/url_pattern/url_pattern.h"

namespace manifest {

// A window or webview label pattern. The compiled form is immutable and
// shared by every grant that names the same text.
struct LabelGlob {
  std::string source;
  std::shared_ptr<const platform::Glob> compiled;
};

struct OriginPattern {
  std::string source;
  std::shared_ptr<const platform::UrlPattern> compiled;
};

// The caller is one of the application's own packaged pages.
struct LocalOrigin {};

using GrantOrigin = std::variant<LocalOrigin, OriginPattern>;

struct CommandGrant {
  GrantOrigin origin;
  std::vector<LabelGlob> window_globs;
  std::vector<LabelGlob> webview_globs;
  std::optional<uint64_t> scope_id;
};

// Scope values of one command or one permission set; no grant of this
// program has any.
struct ScopeData {
  std::vector<platform::Json> allow;
  std::vector<platform::Json> deny;
};

struct CommandGrantTable {
  // Looked up with the exact key text: no case folding, no trimming.
  TextMap<std::vector<CommandGrant>> allowed;
  TextMap<std::vector<CommandGrant>> denied;
  std::map<uint64_t, ScopeData> command_scopes;
  TextMap<ScopeData> global_scopes;
};

[[nodiscard]] std::expected<LabelGlob, std::string> label_glob_compile(std::string_view source);
[[nodiscard]] std::expected<OriginPattern, std::string> origin_pattern_compile(
    std::string_view source);

// Resolves the application's capability (the 20 "allow-" entries of
// "__app-acl__" and the "core" default group) against the catalog and gives
// every resulting key the four grants: local pages, and https pages of the
// panel host, the bremastoli host and any sub-domain of the maker's domain;
// each in the windows "main", "orvel-battle-*" and "private-*". The error
// text names the reference or pattern that failed.
[[nodiscard]] std::expected<CommandGrantTable, std::string> build_command_grants(
    const PermissionCatalog& catalog);

}  // namespace manifest
