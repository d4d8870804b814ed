/*
 * Drives the routing of a called command with a recording access check and a lookup of core
 * plugins, then compares the resulting route as text. The access check comes first: a key it does
 * not admit is refused by name, and an admitted one goes either to a plugin or to the
 * application's handler. The page handed to the check is recorded too, so the local or remote
 * verdict can be tested apart from the route. The last test covers the comparison of an address
 * with an origin, which needs no routing at all.
 */
#include "framework/channel/access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app.h"

namespace framework {
namespace {

// Passed to the router as its plugin lookup. It compares whole names, so an empty name or a mere
// prefix of a core plugin finds nothing.
bool core_plugin(std::string_view name) {
  for (auto p : kCorePlugins) {
    if (p == name) return true;
  }
  return false;
}

// Admits every key it was given, for any page, and records what it saw.
struct RecordingCheck {
  // Filled by the test before the first call. Left empty, the check still records but refuses each
  // key.
  std::vector<std::string> admitted;
  std::vector<std::string> seen_keys;
  std::vector<CallingPage> seen_pages;

  // The returned function holds a pointer to this object, not a copy, so the object must outlive
  // it and must not be moved while it is in use. Checks made from one object add to the same
  // records.
  AccessCheck check() {
    return [this](std::string_view key, const CallingPage& page) {
      seen_keys.emplace_back(key);
      seen_pages.push_back(page);
      for (const auto& a : admitted) {
        if (a == key) return true;
      }
      return false;
    };
  }
};

// Turns a route into one comparable line. What is neither a refusal nor a plugin route reads
// "handler", so a new kind of route would need its own branch here to be told apart.
std::string describe(const IpcRoute& route) {
  if (auto* r = std::get_if<RouteRefused>(&route)) return "refused: " + r->text;
  if (auto* p = std::get_if<RouteToPlugin>(&route)) {
    return "plugin " + std::string(p->plugin) + " / " + std::string(p->command);
  }
  return "handler";
}

TEST(IpcHandleMessage, RoutesAdmittedCallsAndRefusesTheRest) {
  // Admission alone does not make a call succeed: "plugin:tray|new" is admitted here, yet refused
  // later because the lookup does not know tray.
  RecordingCheck check;
  check.admitted = {"orvel_app_ready", "kesu_devtools",        "plugin:window|inner_size",
                    "plugin:tray|new", "plugin:image|new",     "plugin:window",
                    "plugin:|x",       "plugin:menu|set_text", "plugin:window|a|b"};
  struct Case {
    std::string_view key;
    std::string_view route;
  };
  // The name is cut at the first bar only: "plugin:window|a|b" gives plugin "window" and command
  // "a|b". Without a bar the command is empty, and with nothing before the bar the plugin name is
  // empty, hence the two blanks in "plugin  not found". A changed case or a trailing blank makes
  // another key, which is refused.
  const Case kCases[] = {
      {"orvel_app_ready", "handler"},
      {"kesu_devtools", "handler"},  // the handler answers "not found" if it does not know it
      {"plugin:window|inner_size", "plugin window / inner_size"},
      {"plugin:window|a|b", "plugin window / a|b"},
      {"plugin:image|new", "plugin image / new"},
      {"plugin:menu|set_text", "plugin menu / set_text"},
      {"plugin:tray|new", "refused: plugin tray not found"},
      {"plugin:window", "plugin window / "},
      {"plugin:|x", "refused: plugin  not found"},
      {"plugin:window|close", "refused: Command plugin:window|close not allowed by ACL"},
      {"Orvel_app_ready", "refused: Command Orvel_app_ready not allowed by ACL"},
      {"orvel_app_ready ", "refused: Command orvel_app_ready  not allowed by ACL"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    auto route = ipc_handle_message(c.key, "https://panel.orvel.example", "main", "main",
                                    check.check(), core_plugin);
    EXPECT_EQ(describe(route), c.route);
    // The check sees the key exactly as called.
    EXPECT_EQ(check.seen_keys.back(), c.key);
  }
}

TEST(IpcHandleMessage, WithoutAnAccessCheckEveryCallIsRefused) {
  // The page is a local one and the command is admitted elsewhere, so the empty check is what
  // leads to the refusal: no check means no access, not free access.
  auto route = ipc_handle_message("orvel_app_ready", "lerimont://localhost", "main", "main",
                                  AccessCheck{}, core_plugin);
  EXPECT_EQ(describe(route), "refused: Command orvel_app_ready not allowed by ACL");
}

TEST(IpcHandleMessage, TellsLocalPagesFromRemoteOnesByTheirOrigin) {
  struct Case {
    std::string_view origin;
    bool local;
  };
  // Only the exact scheme and host without a port count as local. A port, a longer host name that
  // starts with localhost, or the right host under https all make the page remote.
  const Case kCases[] = {
      {"lerimont://localhost", true},
      {"lerimont://localhost:1", false},
      {"lerimont://localhost.evil.example", false},
      {"lerimont://other", false},
      {"https://localhost", false},
      {"http://lerimont.localhost", false},
      {"null", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.origin);
    // A new recorder for each origin, so that exactly one page is expected and index 0 belongs to
    // this call.
    RecordingCheck check;
    (void)ipc_handle_message("x", c.origin, "main", "webview", check.check(), core_plugin);
    ASSERT_EQ(check.seen_pages.size(), 1u);
    EXPECT_EQ(check.seen_pages[0].is_local, c.local);
    EXPECT_EQ(check.seen_pages[0].origin, c.origin);
    EXPECT_EQ(check.seen_pages[0].window_label, "main");
    EXPECT_EQ(check.seen_pages[0].webview_label, "webview");
  }
}

TEST(AddressHasOrigin, MatchesSchemeHostAndPortExactly) {
  struct Case {
    const char* address;
    const char* origin;
    bool want;
  };
  // A default port equals no port, so https with :443 matches, while :8443 must be named on both
  // sides. Host case is ignored. Addresses without a usable origin match nothing, not even "null"
  // against "null" or an empty text against an empty one.
  const Case kCases[] = {
      {"https://panel.example/channel/a.html?x#y", "https://panel.example", true},
      {"https://panel.example:443/", "https://panel.example", true},
      {"https://panel.example:8443/", "https://panel.example:8443", true},
      {"https://panel.example:8443/", "https://panel.example", false},
      {"http://panel.example/", "https://panel.example", false},
      {"https://PANEL.example/", "https://panel.example", true},
      {"https://sub.panel.example/", "https://panel.example", false},
      {"https://panel.example.evil/", "https://panel.example", false},
      {"lerimont://localhost/index.html", "lerimont://localhost", true},
      {"lerimont://localhost/index.html", "null", false},
      {"about:blank", "null", false},
      {"about:srcdoc", "null", false},
      {"data:text/html,x", "null", false},
      {"file:///tmp/x.html", "file://", false},
      {"", "", false},
      {"not a url", "null", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.address) + " / " + c.origin);
    EXPECT_EQ(address_has_origin(c.address, c.origin), c.want);
  }
}

}  // namespace
}  // namespace framework
