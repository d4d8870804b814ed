/*
 * Covers the address that opens a session: a start address is cut down to its path, then path and
 * ticket are percent-encoded into a query on the sign-in origin.
 */
#include "desktop-shell/shared-signin/src/url/session_url.h"

#include <gtest/gtest.h>

#include "build_settings.h"

namespace shared_signin {
namespace {

const std::string kOrigin = "https://" + std::string(build_settings::kPanelHost);
const std::string kStartAddress = kOrigin + "/app/lerimont?standalone=1&sv=1.0.0.8";

TEST(PercentEncodeUnreserved, EncodesEveryByteOutsideTheUnreservedSet) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case kCases[] = {
      {"a b/c", "a%20b%2Fc"},
      {"\xC3\xA9", "%C3%A9"},
      {"A-Z_a.z~0", "A-Z_a.z~0"},
      {"?=&%+", "%3F%3D%26%25%2B"},
      {"", ""},
      {std::string_view("\0\xff", 2), "%00%FF"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(percent_encode_unreserved(c.text), c.expected);
  }
}

TEST(SanitizeNextPath, KeepsOnlyThePathOnward) {
  struct Case {
    std::string input;
    std::string_view expected;
  };
  const Case kCases[] = {
      {kStartAddress, "/app/lerimont?standalone=1&sv=1.0.0.8"},
      {"host?a=1", "/?a=1"},
      {"host#top", "/#top"},
      {"host", "/"},
      {"", "/"},
      {"//evil/x", "/evil/x"},
      {"https:////evil/x", "/evil/x"},
      {"a://b://c/d", "/c/d"},
      {"  /x\n", "/x"},
      {"\xE3\x80\x80/x\xC2\xA0", "/x"},
      {"/", "/"},
      {"///", "/"},
      {"https://h", "/"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(sanitize_next_path(c.input), c.expected);
  }
}

TEST(SessionUrl, HandsTheTicketAndNextPathToTheSigninOrigin) {
  EXPECT_EQ(signin_origin(), kOrigin);
  // Encoding turns the path's own ?, = and & into %3F, %3D and %26, so "sv" stays inside next and
  // does not become a parameter of this address.
  EXPECT_EQ(session_url("t k/1", sanitize_next_path(kStartAddress)),
            kOrigin +
                "/api/sso/session?ticket=t%20k%2F1&next="
                "%2Fapp%2Flerimont%3Fstandalone%3D1%26sv%3D1.0.0.8");
}

}  // namespace
}  // namespace shared_signin
