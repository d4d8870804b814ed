#include "platform/url/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "build_settings.h"

namespace platform {
namespace {

const std::string kPanelAddress =
    "https://" + std::string(build_settings::kPanelHost) + "/app/lerimont?standalone=1&sv=1.0.0.8";

TEST(UrlParse, PanelAddressComponents) {
  auto url = url_parse(kPanelAddress);
  ASSERT_TRUE(url);
  EXPECT_EQ(url_scheme(*url), "https");
  EXPECT_EQ(url_host_str(*url), build_settings::kPanelHost);
  EXPECT_EQ(url->port, std::nullopt);
  EXPECT_EQ(url->path, "/app/lerimont");
  EXPECT_EQ(url->query, "standalone=1&sv=1.0.0.8");
  EXPECT_EQ(url->fragment, std::nullopt);
  EXPECT_EQ(url->href(), kPanelAddress);
  EXPECT_EQ(url->origin(), "https://" + std::string(build_settings::kPanelHost));
}

// The host checks compare host texts byte for byte, so every spelling of the
// panel host must come out as the same text, and look-alikes must not.
TEST(UrlParse, HostTexts) {
  struct Case {
    std::string_view input;
    std::optional<std::string_view> host;
  };
  const Case kCases[] = {
      {"HTTPS://PANEL.ORVEL.EXAMPLE/", "panel.orvel.example"},
      {"https://Panel.Orvel.Example./", "panel.orvel.example."},  // the root label stays
      {"https://panel%2Eorvel.example/", "panel.orvel.example"},
      {"https://panel\xE3\x80\x82orvel.example/", "panel.orvel.example"},  // U+3002 full stop
      {"https://\xEF\xBD\x90\xEF\xBD\x81nel.orvel.example/", "panel.orvel.example"},  // fullwidth
      {"https://b\xC3\xBC"
       "cher.example/",
       "xn--bcher-kva.example"},
      {"https://B\xC3\x9C"
       "CHER.example/",
       "xn--bcher-kva.example"},
      {"https://fa\xC3\x9F.example/", "xn--fa-hia.example"},  // nontransitional: ß stays
      {"https://xn--bcher-kva.example/", "xn--bcher-kva.example"},
      {"https://panel.orvel.example.evil.example/", "panel.orvel.example.evil.example"},
      {"https://panel.orvel.example@evil.example/", "evil.example"},
      {"https://evil.example#@panel.orvel.example/", "evil.example"},
      {"https://panel.orvel.example\\@evil.example/", "panel.orvel.example"},
      {"https://0x7f.1/", "127.0.0.1"},
      {"https://x.1a/", "x.1a"},  // a last label that starts with a digit but is no number
      {"https://2130706433/", "127.0.0.1"},
      {"https://0177.0.0.01/", "127.0.0.1"},
      {"https://[0:0:0:0:0:0:0:1]/", "[::1]"},
      {"https://[::FFFF:127.0.0.1]/", "[::ffff:7f00:1]"},
      {"https://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]"},       // the longer zero run is compressed
      {"https://[1:0:0:2:0:0:3:4]/", "[1::2:0:0:3:4]"},     // of two as long, the first
      {"https://[1:0:2:3:4:5:6:7]/", "[1:0:2:3:4:5:6:7]"},  // a single zero stays
      {"sc://Mixed.Case/", "Mixed.Case"},                   // opaque hosts keep their case
      {"file://LOCALHOST/etc", ""},
      {"about:blank", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    auto url = url_parse(c.input);
    ASSERT_TRUE(url) << url_error_name(url.error());
    EXPECT_EQ(url_host_str(*url), c.host);
  }
}

TEST(UrlParse, PortsAndOrigins) {
  struct Case {
    std::string_view input;
    std::optional<uint16_t> port;
    std::string_view href;
    std::string_view origin;
  };
  const Case kCases[] = {
      {"https://panel.orvel.example:443/", std::nullopt, "https://panel.orvel.example/",
       "https://panel.orvel.example"},
      {"https://panel.orvel.example:0443/", std::nullopt, "https://panel.orvel.example/",
       "https://panel.orvel.example"},
      {"https://panel.orvel.example:8443/", 8443, "https://panel.orvel.example:8443/",
       "https://panel.orvel.example:8443"},
      {"https://panel.orvel.example:80/", 80, "https://panel.orvel.example:80/",
       "https://panel.orvel.example:80"},
      {"http://panel.orvel.example:80/", std::nullopt, "http://panel.orvel.example/",
       "http://panel.orvel.example"},
      {"wss://a.example:443/s", std::nullopt, "wss://a.example/s", "wss://a.example"},
      {"https://panel.orvel.example:/", std::nullopt, "https://panel.orvel.example/",
       "https://panel.orvel.example"},
      {"sc://h:443/", 443, "sc://h:443/", "null"},  // no default port outside special schemes
      {"https://[::1]:8443/x", 8443, "https://[::1]:8443/x", "https://[::1]:8443"},
      {"https://u:p@panel.orvel.example/x#y", std::nullopt, "https://u:p@panel.orvel.example/x#y",
       "https://panel.orvel.example"},  // user information is not part of the origin
      {"blob:https://panel.orvel.example/0f2c", std::nullopt,
       "blob:https://panel.orvel.example/0f2c", "https://panel.orvel.example"},
      {"blob:file:///x", std::nullopt, "blob:file:///x", "null"},
      {"file:///home/u/a.html", std::nullopt, "file:///home/u/a.html", "null"},
      {"data:text/html,hi", std::nullopt, "data:text/html,hi", "null"},
      {"about:blank", std::nullopt, "about:blank", "null"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    auto url = url_parse(c.input);
    ASSERT_TRUE(url) << url_error_name(url.error());
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->href(), c.href);
    EXPECT_EQ(url->origin(), c.origin);
  }
}

TEST(UrlParse, Userinfo) {
  struct Case {
    std::string_view input;
    std::string_view username;
    std::string_view password;
    std::string_view href;
  };
  const Case kCases[] = {
      {"https://user:pass@a.example/", "user", "pass", "https://user:pass@a.example/"},
      {"https://user@a.example/", "user", "", "https://user@a.example/"},
      {"https://:pass@a.example/", "", "pass", "https://:pass@a.example/"},
      {"https://:@a.example/", "", "", "https://a.example/"},
      {"https://a:b:c@a.example/", "a", "b%3Ac", "https://a:b%3Ac@a.example/"},
      {"https://a@b@a.example/", "a%40b", "", "https://a%40b@a.example/"},
      {"https://u:p@[::1]:8/", "u", "p", "https://u:p@[::1]:8/"},
      {"https://\xC3\xA9 x@a.example/", "%C3%A9%20x", "", "https://%C3%A9%20x@a.example/"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    auto url = url_parse(c.input);
    ASSERT_TRUE(url) << url_error_name(url.error());
    EXPECT_EQ(url->username, c.username);
    EXPECT_EQ(url->password, c.password);
    EXPECT_EQ(url->href(), c.href);
  }
}

TEST(UrlParse, Failures) {
  struct Case {
    std::string_view input;
    UrlError error;
  };
  const Case kCases[] = {
      {"", UrlError::MissingSchemeNonRelativeUrl},
      {"panel.orvel.example/app", UrlError::MissingSchemeNonRelativeUrl},
      {"https://", UrlError::HostMissing},
      {"https://user@/", UrlError::InvalidCredentials},
      {"https://:443/", UrlError::HostMissing},
      {"https://a b.example/", UrlError::InvalidHost},
      {"https://a%20b.example/", UrlError::InvalidHost},
      {"https://a.example:99999/", UrlError::InvalidPort},
      {"https://a.example:12a/", UrlError::InvalidPort},
      {"https://1.2.3.256/", UrlError::InvalidIpv4},
      {"https://1.2.3.4.5/", UrlError::InvalidIpv4},
      {"https://x.0x/", UrlError::InvalidIpv4},  // "0x" is the number 0
      {"https://[::1/", UrlError::InvalidIpv6},
      {"https://[1:2:3:4:5:6:7:8:9]/", UrlError::InvalidIpv6},
      {"https://\xE2\x80\x8D.example/", UrlError::InvalidDomain},  // a lone zero-width joiner
      {"https://\xFF.example/", UrlError::InvalidDomain},          // not UTF-8: U+FFFD
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    auto url = url_parse(c.input);
    ASSERT_FALSE(url) << url->href();
    EXPECT_EQ(url.error(), c.error) << url_error_name(url.error());
  }
}

TEST(UrlParse, RelativeToBase) {
  auto base = url_parse(kPanelAddress);
  ASSERT_TRUE(base);
  const std::string origin = "https://" + std::string(build_settings::kPanelHost);
  struct Case {
    std::string_view input;
    std::string href;
  };
  const Case kCases[] = {
      {"", origin + "/app/lerimont?standalone=1&sv=1.0.0.8"},
      {"#top", origin + "/app/lerimont?standalone=1&sv=1.0.0.8#top"},
      {"?x=1", origin + "/app/lerimont?x=1"},
      {"other", origin + "/app/other"},
      {"../../../up", origin + "/up"},
      {"./a/%2e%2E/b", origin + "/app/b"},
      {"/root", origin + "/root"},
      {"\\\\b.example\\p", "https://b.example/p"},
      {"//b.example:443", "https://b.example/"},
      {"https:rel", origin + "/app/rel"},  // same special scheme: still relative
      {"http:x", "http://x/"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    auto url = url_parse(c.input, &*base);
    ASSERT_TRUE(url) << url_error_name(url.error());
    EXPECT_EQ(url->href(), c.href);
  }
}

TEST(UrlParse, CleansInputAndEncodes) {
  struct Case {
    std::string_view input;
    std::string_view href;
  };
  const Case kCases[] = {
      {" \t https://a.example/x \n\x01", "https://a.example/x"},
      {"ht\ntps://a.ex\tample/p\rq", "https://a.example/pq"},
      // Other controls below the carriage return are kept, and encoded.
      {"https://a.example/p\x01q\x0Bz", "https://a.example/p%01q%0Bz"},
      {"https://a.example/\xC3\xA9 \"<>`{}^?\xC3\xA9 '\"#\xC3\xA9 `",
       "https://a.example/%C3%A9%20%22%3C%3E%60%7B%7D%5E?%C3%A9%20%27%22#%C3%A9%20%60"},
      {"sc://a/?'", "sc://a/?'"},  // only special URLs encode ' in the query
      {"https://a.example/\xFF\xC3", "https://a.example/%EF%BF%BD%EF%BF%BD"},
      {"https://a.example/\xED\xA0\x80", "https://a.example/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
      // The decoder's replacement: one U+FFFD per maximal broken sequence.
      {"https://a.example/\xF0\x90\x80x", "https://a.example/%EF%BF%BDx"},
      {"https://a.example/\xC0\x80", "https://a.example/%EF%BF%BD%EF%BF%BD"},
      {"https://a.example/\xE2\x82\xE2\x82\xAC", "https://a.example/%EF%BF%BD%E2%82%AC"},
      {"web+x:/.//p", "web+x:/.//p"},  // "/." keeps the empty first segment from being a host
      {"file:///C|/x", "file:///C:/x"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    auto url = url_parse(c.input);
    ASSERT_TRUE(url) << url_error_name(url.error());
    EXPECT_EQ(url->href(), c.href);
  }
}

}  // namespace
}  // namespace platform
