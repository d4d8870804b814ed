// For GoogleTest cases: starts a test server or records why not.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "tests/e2e/support/test_server.h"

namespace e2e {

// The running server, or nullptr after a test failure naming the cause:
//   auto server = e2e::start_server();
//   ASSERT_TRUE(server);
inline std::unique_ptr<TestServer> start_server(ServerOptions options = {}) {
  auto server = TestServer::start(std::move(options));
  if (!server) {
    ADD_FAILURE() << server.error();
    return nullptr;
  }
  return std::move(*server);
}

}  // namespace e2e
