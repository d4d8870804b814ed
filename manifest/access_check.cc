#include "manifest/access_check.h"

#include <algorithm>

namespace manifest {
namespace {

bool any_label_matches(const std::vector<LabelGlob>& globs, std::string_view label) {
  return std::ranges::any_of(globs, [label](const LabelGlob& glob) {
    return platform::glob_match(*glob.compiled, label);
  });
}

bool grant_admits(const CommandGrant& grant, const CallingPage& page) {
  if (const auto* remote = std::get_if<OriginPattern>(&grant.origin)) {
    if (page.is_local || page.address == nullptr) return false;
    if (!platform::url_pattern_match(*remote->compiled, *page.address)) return false;
  } else if (!page.is_local) {
    return false;
  }
  return any_label_matches(grant.window_globs, page.window_label) ||
         any_label_matches(grant.webview_globs, page.webview_label);
}

bool any_grant_admits(const TextMap<std::vector<CommandGrant>>& map, std::string_view key,
                      const CallingPage& page) {
  auto it = map.find(key);
  if (it == map.end()) return false;
  return std::ranges::any_of(
      it->second, [&page](const CommandGrant& grant) { return grant_admits(grant, page); });
}

}  // namespace

bool command_admitted(const CommandGrantTable& grants, bool has_app_manifest,
                      std::string_view command_key, const CallingPage& page) {
  if (!has_app_manifest && page.is_local && !command_key.starts_with("plugin:")) return true;
  if (any_grant_admits(grants.denied, command_key, page)) return false;
  return any_grant_admits(grants.allowed, command_key, page);
}

std::string command_not_allowed_text(std::string_view command_key) {
  return "Command " + std::string(command_key) + " not allowed by ACL";
}

}  // namespace manifest
