#include "framework/channel/ipc_request.h"

#include <utility>

#include "framework/channel/call_args.h"

namespace framework {
namespace {

int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool keys_equal(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

std::optional<std::string> decode_command_name(std::string_view uri) {
  const auto question = uri.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view encoded = uri.substr(question + 1);
  // Fragments are never sent, but an address may still carry one.
  if (auto hash = encoded.find('#'); hash != std::string_view::npos) {
    encoded = encoded.substr(0, hash);
  }
  std::string name;
  name.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      name += encoded[i];
      continue;
    }
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int high = hex_value(encoded[i + 1]);
    const int low = hex_value(encoded[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    name += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return name;
}

IpcDecision decide_ipc_request(const IpcRequest& request, std::string_view invoke_key) {
  const bool origin_answerable =
      request.origin && !request.origin->empty() && *request.origin != "null";
  // A preflight never carries our key header (the engine leaves custom
  // headers out of it), so it is let through on its origin alone; it runs
  // nothing.
  if (request.method == "OPTIONS") {
    if (!origin_answerable) return IpcDrop{};
    return IpcPreflight{std::string(*request.origin)};
  }
  // Refuse before anything runs: a missing CORS header only hides the
  // answer from the page; the command would still have run.
  if (invoke_key.empty() || !request.invoke_key || !keys_equal(*request.invoke_key, invoke_key)) {
    return IpcDrop{};
  }
  // Without an origin there is nothing the grants could admit, and no
  // origin to answer to.
  if (!origin_answerable) return IpcDrop{};
  std::string origin(*request.origin);
  if (request.method != "POST") {
    return IpcRefusal{std::move(origin), "command channel: only POST calls are accepted"};
  }
  if (request.body_too_large) {
    return IpcRefusal{std::move(origin), "command channel: the arguments are too large"};
  }
  auto name = decode_command_name(request.uri);
  if (!name) return IpcRefusal{std::move(origin), "command channel: malformed command name"};
  auto args = parse_call_args(request.body);
  if (!args) return IpcRefusal{std::move(origin), std::move(args.error())};
  return IpcCall{std::move(origin), std::move(*name), std::move(*args)};
}

}  // namespace framework
