#include "src/signin/start_up.h"

#include <gtest/gtest.h>

#include <string>

#include "build_settings.h"

namespace signin {
namespace {

const std::string kOrigin = "https://" + std::string(build_settings::kPanelHost);

// The page after the hand-off is the page the start address itself opens: its
// path as the URL parser reads it, never a text the parser reads otherwise.
TEST(HandoffNextPath, IsThePathTheStartAddressOpens) {
  struct Case {
    std::string start_address;
    std::string_view next;
  };
  const Case kCases[] = {
      {kOrigin + "/app/lerimont?standalone=1&sv=1.0.0.8", "/app/lerimont?standalone=1&sv=1.0.0.8"},
      {kOrigin + "/app#top", "/app#top"},
      {kOrigin, "/"},
      {kOrigin + "/app?x=%", "/app?x=%"},
      // A backslash is a slash in an https address.
      {kOrigin + "\\app\\lerimont?standalone=1", "/app/lerimont?standalone=1"},
      {kOrigin + "/\\evil.example/x", "/evil.example/x"},
      {kOrigin + "/\\\\evil.example", "/evil.example"},
      {kOrigin + "/a/./b/../c?q", "/a/c?q"},
      {kOrigin + "/a b\x01z", "/a%20b%01z"},
      {kOrigin + "/%2F%2Fevil.example", "/%2F%2Fevil.example"},
      // Not an address at all: the text itself, as the sanitiser reads it.
      {"no address", "/"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.start_address);
    EXPECT_EQ(handoff_next_path(c.start_address), c.next);
  }
}

}  // namespace
}  // namespace signin
