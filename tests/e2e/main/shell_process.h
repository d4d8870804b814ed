// The shell as the user starts it, for the end-to-end tests of its windows:
// its program, an environment that does not depend on the caller's, and
// what the test server heard, for failure messages.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/test_server.h"

namespace e2e {

using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// An English user interface unless a test says otherwise, and no WebKit
// switches of the caller's; `extra` comes last and wins.
[[nodiscard]] EnvChanges shell_env(EnvChanges extra = {});

// The running shell, or nullptr after a test failure naming the cause.
[[nodiscard]] std::unique_ptr<Child> start_shell(std::vector<std::string> args = {},
                                                 EnvChanges env = shell_env());

// The shell's scenario pages (tests/e2e/main/pages/), served by the
// sandbox's HTTPS server; nullptr after a test failure naming the cause.
[[nodiscard]] std::unique_ptr<TestServer> start_shell_pages_server(ServerOptions options = {});

// Every request the server recorded, one per line.
[[nodiscard]] std::string heard(const TestServer& server);

}  // namespace e2e
