// The page that the framework shows from a string in place of a failed load
// (the shell's offline page) must be a page of no site: after a panel page
// on the same host has set its session cookie and failed on to another
// port of that host, the page shown has an opaque origin and sees no
// cookie, so it can neither read the panel's session nor pass the command
// channel's origin check. (Measured: with no base address, or
// "about:blank", that holds; a base address on the panel host would give
// the page the panel's origin and its cookie.)
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "build_settings.h"
#include "platform/json/json.h"
#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;
using e2e::Stream;

TEST(OfflinePageOrigin, APageShownFromAStringAfterAPanelPageIsOfNoSiteAndSeesNoCookie) {
  auto server = e2e::TestServer::start({.pages_dir = ORVEL_SHELL_E2E_PAGES_DIR});
  ASSERT_TRUE(server) << server.error();
  const std::string host(build_settings::kPanelHost);
  // Nothing listens on port 8444: the second load fails with a refused
  // connection, on the very host that set the cookie.
  const std::string start =
      "https://" + host + "/app/cookie-then-go.html?go=https://" + host + ":8444/";
  e2e::ChildOptions options;
  options.argv = {FRAMEWORK_PROBE, "--offline", start};
  options.env = {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}, {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}};
  auto probe = e2e::Child::start(std::move(options));
  ASSERT_TRUE(probe) << probe.error();

  auto set = (*server)->wait_for_report("cookie-set", 30s);
  ASSERT_TRUE(set);
  EXPECT_EQ(*platform::json_string(set->body, "cookie"), "panel_session=secret");
  EXPECT_TRUE((*probe)->wait_for_output(Stream::Out, "status=12 ", 30s)) << (*probe)->out();
  EXPECT_TRUE((*probe)->wait_for_output(Stream::Out, "report offline-origin \"null\"\n", 30s))
      << (*probe)->out();
  EXPECT_TRUE((*probe)->wait_for_output(Stream::Out, "report offline-cookie \"\"\n", 30s))
      << (*probe)->out();
}

}  // namespace
