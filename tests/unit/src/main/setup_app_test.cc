/*
 * Checks how a start address becomes the window's first page. A text that begins with "http" in
 * any letter case is parsed and opened as a remote URL, and the other text tried here gives the
 * local page index.html. An address that passes the prefix check but fails to parse ends the
 * process instead of falling back.
 */
#include "src/main/setup_app.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(BeginsWithHttp, AcceptsRemoteAddressesInAnyCase) {
  struct Case {
    std::string_view address;
    bool remote;
  };
  const Case kCases[] = {
      {"https://panel.orvel.example/", true},
      {"http://panel.orvel.example/", true},
      {"HTTPS://PANEL.ORVEL.EXAMPLE:8443/", true},  // accepted as the start address as written
      {"Https://x", true},
      {"http", true},
      {"htt", false},
      {"", false},
      {"index.html", false},
      {"lerimont://localhost/index.html", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(begins_with_http(c.address), c.remote);
  }
}

TEST(FirstPage, OpensTheParsedRemoteAddressOrTheLocalPage) {
  auto remote = first_page("HTTPS://PANEL.ORVEL.EXAMPLE:8443/App?x=1");
  ASSERT_TRUE(std::holds_alternative<framework::ExternalUrl>(remote));
  // The parser lower-cases scheme and host but keeps the port, the path's capitals and the query.
  EXPECT_EQ(std::get<framework::ExternalUrl>(remote).href,
            "https://panel.orvel.example:8443/App?x=1");

  auto local = first_page("about:blank");
  ASSERT_TRUE(std::holds_alternative<framework::AppPath>(local));
  EXPECT_EQ(std::get<framework::AppPath>(local).path, "index.html");
}

TEST(FirstPageDeathTest, AnHttpAddressThatDoesNotParseIsUnrecoverable) {
  EXPECT_DEATH((void)first_page("https://"), "^invalid start address\n");
}

}  // namespace
}  // namespace shell
