// A WHATWG URL Standard parser: https://url.spec.whatwg.org/
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class UrlError : uint8_t {
  InvalidScheme,                // not given: an input without a scheme is read as relative
  MissingSchemeNonRelativeUrl,  // no scheme, and no base (or an opaque one) to resolve against
  InvalidCredentials,           // user information with no host after it
  InvalidHost,                  // a forbidden code point in the host
  InvalidPort,                  // not digits, or above 65535
  Failure,
  HostMissing,    // a special URL with an empty host, or a port with no host before it
  InvalidIpv4,    // a host that ends in a number but is no IPv4 address
  InvalidIpv6,    // a bracketed host that is no IPv6 address
  InvalidDomain,  // the host failed domain to ASCII (IDNA)
};

// A short English name of the error, for logs and test output.
[[nodiscard]] std::string_view url_error_name(UrlError error);

// A parsed URL record. Every member holds the standard's serialised form of
// its component, without the delimiters ("https", not "https:"; the query
// without "?").
struct Url {
  std::string scheme;  // ASCII lower case
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialised host: "a.example", "1.2.3.4", "[::1]", ""
  std::optional<uint16_t> port;     // absent when it is the scheme's default
  std::string path;                 // serialised path, "/a/b" or an opaque path
  bool has_opaque_path = false;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  // https://url.spec.whatwg.org/#concept-url-serializer
  [[nodiscard]] std::string href() const;
  // https://html.spec.whatwg.org/multipage/browsers.html#ascii-serialisation-of-an-origin
  // "null" for an opaque origin.
  [[nodiscard]] std::string origin() const;

  friend bool operator==(const Url&, const Url&) = default;
};

// https://url.spec.whatwg.org/#concept-basic-url-parser
// Input that is not valid UTF-8 is read as the standard's UTF-8 decoder
// reads bytes: each malformed sequence stands for U+FFFD.
[[nodiscard]] std::expected<Url, UrlError> url_parse(std::string_view input,
                                                     const Url* base = nullptr);

[[nodiscard]] inline std::string_view url_scheme(const Url& url) { return url.scheme; }
[[nodiscard]] inline std::optional<std::string_view> url_host_str(const Url& url) {
  if (!url.host) return std::nullopt;
  return *url.host;
}

}  // namespace platform
