#include "platform/url_pattern/url_pattern.h"

#include <algorithm>
#include <charconv>

namespace platform {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(), ascii_lower);
  return out;
}

bool is_scheme_text(std::string_view s) {
  // The empty test must come first, since s[0] is read straight after it.
  if (s.empty() || !((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'))) return false;
  return std::ranges::all_of(s, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
  });
}

// Letters, digits, "-" and "." only: the already-ASCII host names the
// grants use. Everything the standard would treat as syntax (":name",
// "(", "{", "*", "\") or would need IDNA for is outside the subset.
bool is_literal_hostname(std::string_view s) {
  return !s.empty() && std::ranges::all_of(s, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
  });
}

// https://url.spec.whatwg.org/#default-port
std::string_view default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return {};
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-port: digits within
// 16 bits, leading zeros dropped, the scheme's default port made empty.
std::expected<std::string, UrlPatternError> canonical_port(std::string_view text,
                                                           std::string_view scheme) {
  if (text.empty()) return std::string();
  uint16_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "80a" stops at the "a" and is refused, and 65536 is out of
  // range for the 16-bit value. "08080" becomes "8080", and "0443" under https becomes empty.
  if (ec != std::errc{} || end != text.data() + text.size() || text[0] == '+') {
    return std::unexpected(UrlPatternError::InvalidPort);
  }
  std::string port = std::to_string(value);
  if (port == default_port(scheme)) return std::string();
  return port;
}

bool is_free_component(std::string_view s) { return s.empty() || s == "*"; }

}  // namespace

std::expected<UrlPattern, UrlPatternError> url_pattern_compile(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || !is_scheme_text(text.substr(0, colon))) {
    return std::unexpected(UrlPatternError::InvalidProtocol);
  }
  UrlPattern pattern;
  pattern.protocol = lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  if (!rest.starts_with("//")) return std::unexpected(UrlPatternError::MissingAuthority);
  rest.remove_prefix(2);

  // Split off hash, then search, then pathname, as the constructor string
  // parser's states end at "#", "?" and "/".
  std::string_view hash;
  bool has_hash = false;
  if (size_t at = rest.find('#'); at != std::string_view::npos) {
    hash = rest.substr(at + 1);
    has_hash = true;
    rest = rest.substr(0, at);
  }
  std::string_view search;
  bool has_search = false;
  if (size_t at = rest.find('?'); at != std::string_view::npos) {
    search = rest.substr(at + 1);
    has_search = true;
    rest = rest.substr(0, at);
  }
  std::string_view pathname;
  if (size_t at = rest.find('/'); at != std::string_view::npos) {
    pathname = rest.substr(at);
    rest = rest.substr(0, at);
  }
  if (has_hash && !is_free_component(hash))
    return std::unexpected(UrlPatternError::UnsupportedHash);
  if (has_search && !is_free_component(search)) {
    return std::unexpected(UrlPatternError::UnsupportedSearch);
  }
  if (!pathname.empty() && pathname != "/") {
    return std::unexpected(UrlPatternError::UnsupportedPathname);
  }
  // Tested before the port is split off: "user:pw@host" would otherwise divide at its first colon
  // and be reported as a bad port.
  if (rest.find('@') != std::string_view::npos) {
    return std::unexpected(UrlPatternError::UnsupportedCredentials);
  }

  std::string_view hostname = rest;
  std::string_view port_text;
  if (size_t at = rest.find(':'); at != std::string_view::npos) {
    hostname = rest.substr(0, at);
    port_text = rest.substr(at + 1);
  }
  // "*.example.com" is stored as ".example.com". The kept dot makes "a.example.com" and
  // "a.b.example.com" match, but neither "example.com" nor "badexample.com".
  if (hostname.starts_with("*.")) {
    pattern.any_subdomain = true;
    hostname.remove_prefix(1);  // keep the "."
    // The part after the dot is checked, so a bare "*." fails as empty.
    if (!is_literal_hostname(hostname.substr(1))) {
      return std::unexpected(UrlPatternError::InvalidHostname);
    }
  } else if (!is_literal_hostname(hostname)) {
    return std::unexpected(UrlPatternError::InvalidHostname);
  }
  pattern.hostname = lower(hostname);

  auto port = canonical_port(port_text, pattern.protocol);
  if (!port) return std::unexpected(port.error());
  pattern.port = std::move(*port);
  return pattern;
}

bool url_pattern_match(const UrlPattern& pattern, const Url& url) {
  // The comparison is case-sensitive, so the address's scheme and host must be in lower case too.
  // An address without a host never matches.
  if (url.scheme != pattern.protocol || !url.host) return false;
  const std::string& host = *url.host;
  if (pattern.any_subdomain ? !host.ends_with(pattern.hostname) : host != pattern.hostname) {
    return false;
  }
  if (pattern.port.empty()) return !url.port.has_value();
  if (!url.port) return false;
  // Eight characters hold any 16-bit port, at most five digits. to_chars writes no terminator, so
  // the view is bounded by `end`.
  char digits[8];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *url.port);
  return ec == std::errc{} && std::string_view(digits, end) == pattern.port;
}

}  // namespace platform
