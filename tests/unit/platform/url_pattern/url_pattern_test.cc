#include "platform/url_pattern/url_pattern.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

// A parsed address as the URL parser gives it: lower-case scheme and host,
// no port when it is the scheme's default.
Url address(std::string scheme, std::optional<std::string> host,
            std::optional<uint16_t> port = std::nullopt, std::string path = "/") {
  Url url;
  url.scheme = std::move(scheme);
  url.host = std::move(host);
  url.port = port;
  url.path = std::move(path);
  return url;
}

TEST(UrlPatternCompile, FillsTheComponentsTheGrantsUse) {
  struct Case {
    std::string_view text;
    std::string_view protocol;
    std::string_view hostname;
    bool any_subdomain;
    std::string_view port;
  };
  const Case kCases[] = {
      {"https://panel.orvel.example", "https", "panel.orvel.example", false, ""},
      {"https://*.orvel.example", "https", ".orvel.example", true, ""},
      {"https://panel.orvel.example/", "https", "panel.orvel.example", false, ""},
      {"https://panel.orvel.example?", "https", "panel.orvel.example", false, ""},
      {"https://panel.orvel.example/?*#*", "https", "panel.orvel.example", false, ""},
      {"https://panel.orvel.example#", "https", "panel.orvel.example", false, ""},
      {"HTTPS://Panel.Orvel.Example", "https", "panel.orvel.example", false, ""},
      {"https://panel.orvel.example:8443", "https", "panel.orvel.example", false, "8443"},
      {"https://panel.orvel.example:0443", "https", "panel.orvel.example", false, ""},
      {"https://panel.orvel.example:443", "https", "panel.orvel.example", false, ""},
      {"http://panel.orvel.example:80", "http", "panel.orvel.example", false, ""},
      {"http://panel.orvel.example:443", "http", "panel.orvel.example", false, "443"},
      {"https://panel.orvel.example:", "https", "panel.orvel.example", false, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto pattern = url_pattern_compile(c.text);
    ASSERT_TRUE(pattern.has_value());
    EXPECT_EQ(pattern->protocol, c.protocol);
    EXPECT_EQ(pattern->hostname, c.hostname);
    EXPECT_EQ(pattern->any_subdomain, c.any_subdomain);
    EXPECT_EQ(pattern->port, c.port);
  }
}

TEST(UrlPatternCompile, RefusesEverythingOutsideTheSubsetInsteadOfWideningIt) {
  struct Case {
    std::string_view text;
    UrlPatternError error;
  };
  const Case kCases[] = {
      {"", UrlPatternError::InvalidProtocol},
      {"panel.orvel.example", UrlPatternError::InvalidProtocol},
      {"*://panel.orvel.example", UrlPatternError::InvalidProtocol},
      {"http{s}?://panel.orvel.example", UrlPatternError::InvalidProtocol},
      {"1https://panel.orvel.example", UrlPatternError::InvalidProtocol},
      {"https:panel.orvel.example", UrlPatternError::MissingAuthority},
      {"https:/panel.orvel.example", UrlPatternError::MissingAuthority},
      {"https://user@panel.orvel.example", UrlPatternError::UnsupportedCredentials},
      {"https://user:pw@panel.orvel.example", UrlPatternError::UnsupportedCredentials},
      {"https://", UrlPatternError::InvalidHostname},
      {"https://*", UrlPatternError::InvalidHostname},
      {"https://*.", UrlPatternError::InvalidHostname},
      {"https://*orvel.example", UrlPatternError::InvalidHostname},
      {"https://a.*.orvel.example", UrlPatternError::InvalidHostname},
      {"https://*.*.orvel.example", UrlPatternError::InvalidHostname},
      {"https://:sub.orvel.example", UrlPatternError::InvalidHostname},
      {"https://(a|b).orvel.example", UrlPatternError::InvalidHostname},
      {"https://{a,b}.orvel.example", UrlPatternError::InvalidHostname},
      {"https://pänel.orvel.example", UrlPatternError::InvalidHostname},
      {"https://[::1]", UrlPatternError::InvalidHostname},
      {"https://panel.orvel.example:*", UrlPatternError::InvalidPort},
      {"https://panel.orvel.example:65536", UrlPatternError::InvalidPort},
      {"https://panel.orvel.example:-1", UrlPatternError::InvalidPort},
      {"https://panel.orvel.example:84a3", UrlPatternError::InvalidPort},
      {"https://panel.orvel.example/app", UrlPatternError::UnsupportedPathname},
      {"https://panel.orvel.example/*", UrlPatternError::UnsupportedPathname},
      {"https://panel.orvel.example//", UrlPatternError::UnsupportedPathname},
      {"https://panel.orvel.example?a=1", UrlPatternError::UnsupportedSearch},
      {"https://panel.orvel.example#top", UrlPatternError::UnsupportedHash},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto pattern = url_pattern_compile(c.text);
    ASSERT_FALSE(pattern.has_value());
    EXPECT_EQ(pattern.error(), c.error);
  }
}

TEST(UrlPatternMatch, LooksAtSchemeHostAndPortOnly) {
  auto exact = url_pattern_compile("https://panel.orvel.example");
  auto subdomains = url_pattern_compile("https://*.orvel.example");
  auto other_port = url_pattern_compile("https://panel.orvel.example:8443");
  ASSERT_TRUE(exact && subdomains && other_port);

  Url with_everything = address("https", "a.b.orvel.example", std::nullopt, "/x/y");
  with_everything.username = "u";
  with_everything.password = "p";
  with_everything.query = "q=1";
  with_everything.fragment = "f";

  struct Case {
    std::string_view name;
    Url url;
    bool exact, subdomains, other_port;
  };
  const Case kCases[] = {
      {"panel host", address("https", "panel.orvel.example"), true, true, false},
      {"panel host, deep path", address("https", "panel.orvel.example", {}, "/app/x"), true, true,
       false},
      {"plain http", address("http", "panel.orvel.example"), false, false, false},
      {"wss", address("wss", "panel.orvel.example"), false, false, false},
      {"port 8443", address("https", "panel.orvel.example", 8443), false, false, true},
      {"port 80 on https", address("https", "panel.orvel.example", 80), false, false, false},
      {"the maker's domain itself", address("https", "orvel.example"), false, false, false},
      {"no dot before the domain", address("https", "xorvel.example"), false, false, false},
      {"domain inside another", address("https", "panel.orvel.example.evil.example"), false, false,
       false},
      {"sub-sub-domain with credentials, path, query, fragment", with_everything, false, true,
       false},
      {"another sub-domain", address("https", "bremastoli.orvel.example"), false, true, false},
      {"longer host ending alike", address("https", "xpanel.orvel.example"), false, true, false},
      // The standard's "*" also matches nothing: a host with an empty first
      // label (which the URL parser accepts) still ends with ".orvel.example".
      {"empty first label", address("https", ".orvel.example"), false, true, false},
      {"no host", address("https", std::nullopt), false, false, false},
      {"empty host", address("https", ""), false, false, false},
      {"trailing dot", address("https", "panel.orvel.example."), false, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(url_pattern_match(*exact, c.url), c.exact);
    EXPECT_EQ(url_pattern_match(*subdomains, c.url), c.subdomains);
    EXPECT_EQ(url_pattern_match(*other_port, c.url), c.other_port);
  }
}

TEST(UrlPatternMatch, ParsedAddresses) {
  auto exact = url_pattern_compile("https://panel.orvel.example");
  auto subdomains = url_pattern_compile("https://*.orvel.example");
  ASSERT_TRUE(exact && subdomains);
  struct Case {
    std::string_view text;
    bool exact, subdomains;
  };
  const Case kCases[] = {
      {"https://panel.orvel.example/", true, true},
      {"https://PANEL.Orvel.EXAMPLE:443/x", true, true},
      {"https://panel.orvel.example:0443", true, true},
      {"https://panel.orvel.example:8443/", false, false},
      {"http://panel.orvel.example/", false, false},
      {"https://a.b.c.orvel.example/?q#f", false, true},
      {"https://orvel.example/", false, false},
      {"https://xorvel.example/", false, false},
      {"https://panel.orvel.example.evil.example/", false, false},
      {"https://panel.orvel.example./", false, false},
      {"https://127.0.0.1/", false, false},
      {"https://[::1]/", false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto url = url_parse(c.text);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url_pattern_match(*exact, *url), c.exact);
    EXPECT_EQ(url_pattern_match(*subdomains, *url), c.subdomains);
  }
}

}  // namespace
}  // namespace platform
