// The decision part of the framework's command access check: does any grant
// admit this call? The framework itself drops calls without its invoke key
// before asking, decides whether the calling page is one of its own local
// pages, exempts its channel-data fetch command (if it has one), and after a
// pass routes the call to a plugin or to the shell's dispatcher.
#pragma once

#include <string>
#include <string_view>

#include "manifest/command_grants.h"
#include "platform/url/url.h"

namespace manifest {

struct CallingPage {
  // True for a page served by the framework's own local-page scheme.
  bool is_local = false;
  // The calling page's parsed address, or its parsed origin: the grants look
  // at scheme, host and port only. Unused when `is_local`; a remote page
  // without one (nullptr) matches no remote grant.
  const platform::Url* address = nullptr;
  std::string_view window_label;
  std::string_view webview_label;
};

// True when a grant of `command_key` (the exact text the page called) in
// `grants.allowed` admits the page, and no grant in `grants.denied` does. A
// grant admits when its origin matches (a local grant only local pages, a
// remote one only remote pages whose address matches its pattern) and the
// window label matches one of its window globs or the webview label one of
// its webview globs. Without `has_app_manifest`, application commands (keys
// not beginning with "plugin:") from local pages pass unchecked.
[[nodiscard]] bool command_admitted(const CommandGrantTable& grants, bool has_app_manifest,
                                    std::string_view command_key, const CallingPage& page);

// "Command {} not allowed by ACL" with the key in place of {}: the answer to
// a call that command_admitted refuses.
[[nodiscard]] std::string command_not_allowed_text(std::string_view command_key);

}  // namespace manifest
