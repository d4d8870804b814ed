// The sandbox's HTTPS server on 127.0.0.1:443, where the sign-in origin's
// host name resolves inside the sandbox.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/e2e/support/test_server.h"

namespace signin_test {

inline std::unique_ptr<e2e::TestServer> start_server(e2e::ServerOptions options = {}) {
  auto server = e2e::TestServer::start(std::move(options));
  if (!server) {
    ADD_FAILURE() << server.error();
    return nullptr;
  }
  return std::move(*server);
}

inline e2e::ScriptedResponse json_reply(int status, std::string body) {
  e2e::ScriptedResponse response;
  response.status = status;
  response.body = std::move(body);
  return response;
}

}  // namespace signin_test
