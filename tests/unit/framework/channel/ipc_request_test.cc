/*
 * Checks the same kind of decision for calls that arrive as requests to a custom scheme, where the
 * command name is the percent-encoded query and the arguments are the body. Depending on method,
 * key, origin, name and body, a request is dropped, refused with a text, answered as a preflight,
 * or passed on as a call. Refusals and preflight answers carry the caller's origin, because the
 * reply has to be addressed to it; a request without a usable origin can therefore only be
 * dropped. The name decoder is tested first by itself, since access is later decided on its exact
 * output.
 */
#include "framework/channel/ipc_request.h"

#include <gtest/gtest.h>

#include <string>

namespace framework {
namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";
constexpr std::string_view kOrigin = "https://panel.orvel.example";

// Appends the name as given, without encoding it, so callers must write the escapes themselves and
// can also write broken ones.
std::string address(std::string_view encoded_name) {
  return std::string(kIpcInvokeAddress) + std::string(encoded_name);
}

TEST(DecodeCommandName, KeepsEveryByteTheAccessCheckCompares) {
  struct Case {
    std::string_view uri;
    std::optional<std::string_view> name;
  };
  // Escapes are decoded once, with hex digits in either case, and nothing is tidied afterwards:
  // "%2e%2E" becomes ".." and stays so. A bare "#" ends the name, while "%23" puts one into it. A
  // question mark with nothing behind it gives an empty name, but no question mark at all gives no
  // name, as does an escape that is cut short or not hexadecimal.
  const Case kCases[] = {
      {"lerimont-ipc://localhost/invoke?orvel_app_ready", "orvel_app_ready"},
      {"lerimont-ipc://localhost/invoke?plugin%3Awindow%7Cinner_size", "plugin:window|inner_size"},
      {"lerimont-ipc://localhost/invoke?plugin:window|inner_size", "plugin:window|inner_size"},
      {"lerimont-ipc://localhost/invoke?Orvel_App_Ready", "Orvel_App_Ready"},  // case kept
      {"lerimont-ipc://localhost/invoke?tts_speak%20", "tts_speak "},          // trailing blank
      {"lerimont-ipc://localhost/invoke?a+b", "a+b"},                          // "+" is no blank
      {"lerimont-ipc://localhost/invoke?%2e%2E", ".."},
      {"lerimont-ipc://localhost/invoke?%c3%a9", "\xc3\xa9"},
      {"lerimont-ipc://localhost/invoke?x%3Fy%23z", "x?y#z"},
      {"lerimont-ipc://localhost/invoke?name#fragment", "name"},
      {"lerimont-ipc://localhost/invoke?", ""},
      {"lerimont-ipc://localhost/invoke", std::nullopt},
      {"lerimont-ipc://localhost/invoke?a%", std::nullopt},
      {"lerimont-ipc://localhost/invoke?a%4", std::nullopt},
      {"lerimont-ipc://localhost/invoke?a%zz", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.uri);
    auto name = decode_command_name(c.uri);
    // Stops here on a mismatch, so that below both sides hold a value whenever one does.
    ASSERT_EQ(name.has_value(), c.name.has_value());
    if (name) {
      EXPECT_EQ(*name, *c.name);
    }
  }
}

TEST(DecideIpcRequest, DropsWithoutTheKeyOrAnAnswerableOrigin) {
  struct Case {
    std::string_view what;
    std::optional<std::string_view> key;
    std::optional<std::string_view> origin;
  };
  // A missing key or origin is listed apart from an empty one, since the two are different values
  // of the optional; both must end in a drop. Method, name and body are valid in each case.
  const Case kCases[] = {
      {"no key", std::nullopt, kOrigin},
      {"empty key", "", kOrigin},
      {"wrong key", "0123456789abcdefghiJ", kOrigin},
      {"key with a blank", "0123456789abcdefghij ", kOrigin},
      {"key prefix", "0123456789", kOrigin},
      {"no origin", kKey, std::nullopt},
      {"empty origin", kKey, ""},
      {"sandboxed frame", kKey, "null"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Kept in a named string so that the text outlives the request, which may only refer to it.
    const std::string uri = address("orvel_app_ready");
    const IpcRequest request{
        .method = "POST", .uri = uri, .invoke_key = c.key, .origin = c.origin, .body = "{}"};
    EXPECT_TRUE(std::holds_alternative<IpcDrop>(decide_ipc_request(request, kKey)));
  }
}

TEST(DecideIpcRequest, WithoutAKeyOfItsOwnTheChannelAdmitsNothing) {
  const std::string uri = address("orvel_app_ready");
  // The key sent and the key expected are both empty and so compare equal; the channel must refuse
  // to work with an empty key before it compares.
  const IpcRequest request{
      .method = "POST", .uri = uri, .invoke_key = "", .origin = kOrigin, .body = "{}"};
  EXPECT_TRUE(std::holds_alternative<IpcDrop>(decide_ipc_request(request, "")));
}

TEST(DecideIpcRequest, RefusesMalformedCallsWithATextForTheirOwnOrigin) {
  struct Case {
    std::string_view what;
    std::string_view method;
    std::string_view encoded_name;
    std::string_view body;
    bool too_large;
    std::string_view text;
  };
  // Each row spoils one thing only. The oversized row has the harmless body "{}" and relies on the
  // flag alone, so the size is reported even though the text at hand would parse. The name "x%"
  // ends in an unfinished escape, and the GET row is otherwise a complete call.
  const Case kCases[] = {
      {"array", "POST", "x", "[]", false, "command channel: the arguments are not a JSON object"},
      {"string", "POST", "x", "\"a\"", false,
       "command channel: the arguments are not a JSON object"},
      {"null", "POST", "x", "null", false, "command channel: the arguments are not a JSON object"},
      {"empty", "POST", "x", "", false, "command channel: the arguments are not a JSON object"},
      {"broken", "POST", "x", "{", false, "command channel: the arguments are not a JSON object"},
      {"trailing", "POST", "x", "{} x", false,
       "command channel: the arguments are not a JSON object"},
      {"too large", "POST", "x", "{}", true, "command channel: the arguments are too large"},
      {"bad name", "POST", "x%", "{}", false, "command channel: malformed command name"},
      {"GET", "GET", "x", "{}", false, "command channel: only POST calls are accepted"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string uri = address(c.encoded_name);
    const IpcRequest request{.method = c.method,
                             .uri = uri,
                             .invoke_key = kKey,
                             .origin = kOrigin,
                             .body = c.body,
                             .body_too_large = c.too_large};
    auto decision = decide_ipc_request(request, kKey);
    auto* refusal = std::get_if<IpcRefusal>(&decision);
    ASSERT_NE(refusal, nullptr);
    // A reply with another origin, or none, would be withheld from the calling page by the browser
    // engine, and the page could not read the text.
    EXPECT_EQ(refusal->origin, kOrigin);
    EXPECT_EQ(refusal->text, c.text);
  }
}

TEST(DecideIpcRequest, PassesAWellFormedCallWithItsNameAndArguments) {
  // Encoded colon, bar and trailing blank: the name below must come out as
  // "plugin:window|inner_size " with the blank still there, as trimming it would turn it into a
  // different command.
  const std::string uri = address("plugin%3Awindow%7Cinner_size%20");
  const IpcRequest request{.method = "POST",
                           .uri = uri,
                           .invoke_key = kKey,
                           .origin = "https://a.b.orvel.example:8443",
                           .body = R"({"text":"hi","rate":1.5})"};
  auto decision = decide_ipc_request(request, kKey);
  auto* call = std::get_if<IpcCall>(&decision);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->origin, "https://a.b.orvel.example:8443");
  EXPECT_EQ(call->name, "plugin:window|inner_size ");
  EXPECT_EQ(call->args, (platform::Json{{"text", "hi"}, {"rate", 1.5}}));
}

TEST(DecideIpcRequest, AnswersAPreflightOnlyForAnAnswerableOriginAndRunsNothing) {
  const std::string uri = address("orvel_app_ready");
  // Browsers send a preflight without the values of custom headers, so no key can be expected
  // here. It gets an answer about the origin only and no call comes out of it.
  IpcRequest request{
      .method = "OPTIONS", .uri = uri, .invoke_key = std::nullopt, .origin = kOrigin, .body = ""};
  auto decision = decide_ipc_request(request, kKey);
  auto* preflight = std::get_if<IpcPreflight>(&decision);
  ASSERT_NE(preflight, nullptr);
  EXPECT_EQ(preflight->origin, kOrigin);
  // The same request is used again with only the origin changed, first missing and then "null";
  // both times there is nobody to answer.
  for (std::optional<std::string_view> origin :
       {std::optional<std::string_view>{}, std::optional<std::string_view>{"null"}}) {
    request.origin = origin;
    EXPECT_TRUE(std::holds_alternative<IpcDrop>(decide_ipc_request(request, kKey)));
  }
}

TEST(KeysEqual, ComparesWholeTexts) {
  // Unequal lengths count as different, whichever side is the longer one.
  EXPECT_TRUE(keys_equal("abc", "abc"));
  EXPECT_FALSE(keys_equal("abc", "abd"));
  EXPECT_FALSE(keys_equal("abc", "ab"));
  EXPECT_FALSE(keys_equal("", "a"));
}

}  // namespace
}  // namespace framework
