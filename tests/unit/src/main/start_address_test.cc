/*
 * Checks how the address the window starts with is chosen from the command line. The built-in
 * panel address is fixed first, and then serves as the expected fallback for the arguments that
 * are refused. An accepted argument has to parse as a URL, use https and name exactly the panel
 * host; port, path, query and user part do not decide. It comes back as it was typed, apart from
 * characters the URL parser skips.
 */
#include "src/main/start_address.h"

#include <gtest/gtest.h>

#include "src/main/panel_address.h"

namespace shell {
namespace {

TEST(PanelAddress, IsTheBuiltInHttpsAddressOnThePanelHost) {
  EXPECT_EQ(panel_address(), "https://panel.orvel.example/app/lerimont?standalone=1&sv=1.0.0.8");
}

TEST(ChooseStartAddress, AcceptsOnlyAnHttpsAddressOnThePanelHostAsFirstArgument) {
  // Taken from the function, so only the test above has to change when the built-in address does.
  const std::string kPanel = panel_address();
  struct Case {
    const char* name;
    // The whole command line, with the program's name at index 0, so the address looked at is
    // args[1]. An empty list has neither and must still give the fallback.
    std::vector<std::string> args;
    std::string start;
  };
  const Case kCases[] = {
      {"no argument", {"orvel-lerimont"}, kPanel},
      {"no arguments at all", {}, kPanel},
      {"port, path, query and fragment kept",
       {"orvel-lerimont", "https://panel.orvel.example:8443/x/y?a=1&b=2#frag"},
       "https://panel.orvel.example:8443/x/y?a=1&b=2#frag"},
      {"capitals kept as written",
       {"orvel-lerimont", "HTTPS://PANEL.ORVEL.EXAMPLE:8443/App"},
       "HTTPS://PANEL.ORVEL.EXAMPLE:8443/App"},
      {"trailing dot is another host", {"orvel-lerimont", "https://panel.orvel.example./"}, kPanel},
      {"user and password not compared",
       {"orvel-lerimont", "https://u:p@panel.orvel.example/"},
       "https://u:p@panel.orvel.example/"},
      {"http refused", {"orvel-lerimont", "http://panel.orvel.example/app/lerimont"}, kPanel},
      {"sub-domain refused", {"orvel-lerimont", "https://a.panel.orvel.example/"}, kPanel},
      {"other host refused", {"orvel-lerimont", "https://orvel.example/"}, kPanel},
      {"host as a suffix refused", {"orvel-lerimont", "https://evilpanel.orvel.example/"}, kPanel},
      {"host in the user part refused",
       {"orvel-lerimont", "https://panel.orvel.example@evil.example/"},
       kPanel},
      {"not a URL", {"orvel-lerimont", "not a url"}, kPanel},
      {"relative", {"orvel-lerimont", "/app/lerimont"}, kPanel},
      {"empty", {"orvel-lerimont", ""}, kPanel},
      {"bad port", {"orvel-lerimont", "https://panel.orvel.example:99999/"}, kPanel},
      {"invalid UTF-8", {"orvel-lerimont", "https://panel.orvel.example/\xff"}, kPanel},
      // The URL parser ignores these; an address that kept them would not
      // begin with "http" and the window would not open the panel.
      {"leading and trailing spaces and controls dropped",
       {"orvel-lerimont", " \x01https://panel.orvel.example/a?b=1 \x1f"},
       "https://panel.orvel.example/a?b=1"},
      {"tabs and newlines dropped",
       {"orvel-lerimont", "ht\ttps://panel.orvel.example/\r\na"},
       "https://panel.orvel.example/a"},
      {"inner space kept as written",
       {"orvel-lerimont", "https://panel.orvel.example/a b"},
       "https://panel.orvel.example/a b"},
      {"only the first argument counts",
       {"orvel-lerimont", "--verbose", "https://panel.orvel.example/"},
       kPanel},
      {"later arguments ignored",
       {"orvel-lerimont", "https://panel.orvel.example/a", "https://other.example/"},
       "https://panel.orvel.example/a"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose_start_address(c.args), c.start);
  }
}

}  // namespace
}  // namespace shell
