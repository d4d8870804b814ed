/*
 * Starts the shell and its page server for the window tests, turning a failed shell launch into a
 * recorded test failure and a null pointer.
 */
#include "tests/e2e/main/shell_process.h"

#include <gtest/gtest.h>

#include "tests/e2e/support/start_server.h"

namespace e2e {

EnvChanges shell_env(EnvChanges extra) {
  // LANGUAGE, LC_ALL and LC_MESSAGES outrank LANG when the message language is chosen, so a
  // caller's value left in place would defeat the LANG set here.
  EnvChanges env = {{"LANGUAGE", std::nullopt},
                    {"LC_ALL", std::nullopt},
                    {"LC_MESSAGES", std::nullopt},
                    {"LANG", "C.UTF-8"},
                    {"WEBKIT_DISABLE_DMABUF_RENDERER", std::nullopt},
                    {"WEBKIT_DISABLE_COMPOSITING_MODE", std::nullopt}};
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

std::unique_ptr<Child> start_shell(std::vector<std::string> args, EnvChanges env) {
  ChildOptions options;
  options.argv = {ORVEL_SHELL_PATH};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.env = std::move(env);
  auto child = Child::start(std::move(options));
  if (!child) {
    // ADD_FAILURE does not end the test, so callers must check the pointer before using it.
    ADD_FAILURE() << child.error();
    return nullptr;
  }
  return std::move(*child);
}

std::unique_ptr<TestServer> start_shell_pages_server(ServerOptions options) {
  // Replaces any pages_dir the caller set.
  options.pages_dir = ORVEL_SHELL_E2E_PAGES_DIR;
  return start_server(std::move(options));
}

std::string heard(const TestServer& server) {
  std::string out;
  for (const auto& request : server.requests()) {
    // The "?" is written even when the query is empty.
    out += request.method + " " + request.path + "?" + request.query + " (port " +
           std::to_string(request.port) + ")\n";
  }
  return out.empty() ? "no request" : out;
}

}  // namespace e2e
