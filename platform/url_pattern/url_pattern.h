// The part of the URL Pattern standard (https://urlpattern.spec.whatwg.org/)
// that origin grants use: a constructor string naming a scheme and a host,
// the host either exact or "*." followed by a domain, with an optional port.
// Anything else is refused when compiling, so a pattern is never silently
// wider than its text.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace platform {

enum class UrlPatternError : uint8_t {
  InvalidProtocol,   // no "scheme:", or a scheme with a wildcard or an unusual character
  MissingAuthority,  // no "//" after the scheme
  UnsupportedCredentials,
  InvalidHostname,  // empty, a wildcard other than a leading "*.", a group, non-ASCII
  InvalidPort,
  UnsupportedPathname,  // anything but an absent, empty or "/" pathname
  UnsupportedSearch,    // anything but an absent, empty or "*" search
  UnsupportedHash,      // anything but an absent, empty or "*" hash
};

// Components after compiling, in the standard's terms. Username, password,
// pathname, search and hash are always "*" in this subset, so they are not
// stored.
struct UrlPattern {
  std::string protocol;  // lower case
  // Lower case. With `any_subdomain`, the text after the "*": it begins with
  // "." and the host must end with it.
  std::string hostname;
  bool any_subdomain = false;
  // Empty when the pattern gives none or gives the scheme's default port: it
  // then matches only addresses without a port of their own.
  std::string port;
};

// https://urlpattern.spec.whatwg.org/#constructor-string-parsing
// A pathname that is absent, empty or "/" and a search or hash that is
// absent or empty become "*", as the grants expect of the standard.
[[nodiscard]] std::expected<UrlPattern, UrlPatternError> url_pattern_compile(std::string_view text);

// https://urlpattern.spec.whatwg.org/#dom-urlpattern-test
[[nodiscard]] bool url_pattern_match(const UrlPattern& pattern, const Url& url);

}  // namespace platform
