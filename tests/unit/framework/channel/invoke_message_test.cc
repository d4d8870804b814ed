/*
 * Checks how a message posted by a page becomes one of three outcomes: dropped without an answer,
 * refused with a text, or passed on as a call. A wrong key or an unusable origin leads to a drop,
 * so such a sender learns nothing, while a faulty message or bad arguments lead to a refusal the
 * page can read. A passed call keeps its origin, name and document number unchanged and carries
 * its arguments parsed.
 */
#include "framework/channel/invoke_message.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/channel/wire.h"

namespace framework {
namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";
constexpr std::string_view kOrigin = "https://panel.orvel.example";

// Builds a message that passes unless the caller spoils one part, so that each test shows the
// effect of that part alone. The texts are handed over as views: whatever the caller passes must
// live as long as the message is used.
InvokeMessage message(std::string_view key, std::string_view origin, std::string_view args = "{}",
                      std::string_view command = "orvel_app_ready") {
  return InvokeMessage{.name = wire::kInvokeMessage,
                       .well_formed = true,
                       .invoke_key = key,
                       .origin = origin,
                       .command = command,
                       .args_json = args};
}

TEST(DecideInvokeMessage, DropsWithoutTheKeyOrAnOriginTheGrantsCouldAdmit) {
  struct Case {
    std::string_view what;
    std::string_view key;
    std::string_view origin;
  };
  // The wrong key differs from the right one only in the case of its last letter, and the next two
  // differ only in length. The arguments and command are valid throughout, so nothing but key or
  // origin can cause the drop.
  const Case kCases[] = {
      {"empty key", "", kOrigin},
      {"wrong key", "0123456789abcdefghiJ", kOrigin},
      {"key with a blank", "0123456789abcdefghij ", kOrigin},
      {"key prefix", "0123456789", kOrigin},
      {"empty origin", kKey, ""},
      {"sandboxed or data: frame", kKey, "null"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(
        std::holds_alternative<InvokeDrop>(decide_invoke_message(message(c.key, c.origin), kKey)));
  }
}

TEST(DecideInvokeMessage, WithoutAKeyOfItsOwnTheChannelAdmitsNothing) {
  // Both keys are empty and therefore equal, so a comparison alone would let this call in. An
  // unset channel key has to be ruled out separately.
  EXPECT_TRUE(std::holds_alternative<InvokeDrop>(decide_invoke_message(message("", kOrigin), "")));
}

TEST(DecideInvokeMessage, RefusesArgumentsThatAreNoJSONObject) {
  struct Case {
    std::string_view what;
    std::string_view args;
  };
  // The explicit lengths 9 and 3 count the NUL bytes in. Without them each view would stop at its
  // NUL, and the last case would shrink to "{}", which is a valid object.
  const Case kCases[] = {
      {"array", "[]"},
      {"string", "\"a\""},
      {"null", "null"},
      {"empty", ""},
      {"broken", "{"},
      {"trailing", "{} x"},
      // The window side takes the arguments' bytes unchecked: these are
      // what GLib's own check would have caught.
      {"invalid UTF-8", "{\"a\":\"\xff\"}"},
      {"a surrogate in UTF-8", "{\"a\":\"\xed\xa0\x80\"}"},
      {"a NUL inside", std::string_view("{\"a\":\"\0\"}", 9)},
      {"a NUL after", std::string_view("{}\0", 3)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto decision = decide_invoke_message(message(kKey, kOrigin, c.args), kKey);
    auto* refusal = std::get_if<InvokeRefusal>(&decision);
    // An assertion rather than an expectation, since the next line reads through the pointer.
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->text, "command channel: the arguments are not a JSON object");
  }
}

TEST(DecideInvokeMessage, RefusesMalformedCallsWithAText) {
  // Valid JSON that is eight bytes over the bound: six before the run of x and two after it. Only
  // its size can get it refused.
  const std::string too_large = "{\"a\":\"" + std::string(wire::kMaxArgsBytes, 'x') + "\"}";
  InvokeMessage wrong_name = message(kKey, kOrigin);
  wrong_name.name = "invoke ";
  // Only the name is set; key and origin keep their defaults. The expected outcome is still a
  // refusal and not a drop, so the form of the message has to be judged before the key.
  InvokeMessage wrong_type{.name = wire::kInvokeMessage};
  struct Case {
    std::string_view what;
    InvokeMessage message;
    std::string_view text;
  };
  const Case kCases[] = {
      {"too large", message(kKey, kOrigin, too_large),
       "command channel: the arguments are too large"},
      {"wrong message name", wrong_name, "command channel: malformed call"},
      {"wrong parameter type", wrong_type, "command channel: malformed call"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto decision = decide_invoke_message(c.message, kKey);
    auto* refusal = std::get_if<InvokeRefusal>(&decision);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->text, c.text);
  }
}

TEST(DecideInvokeMessage, PassesAWellFormedCallWithItsNameArgumentsAndDocumentAsSent) {
  InvokeMessage sent = message(kKey, "https://a.b.orvel.example:8443",
                               R"({"text":"hi","rate":1.5})", "plugin:window|inner_size ");
  // This number needs more than the 53 bits a double holds exactly, so a detour through a
  // floating-point number would change it and fail the comparison below.
  sent.document = 0xfedcba9876543210;
  auto decision = decide_invoke_message(sent, kKey);
  auto* call = std::get_if<InvokeCall>(&decision);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->origin, "https://a.b.orvel.example:8443");
  EXPECT_EQ(call->name, "plugin:window|inner_size ");
  EXPECT_EQ(call->args, (platform::Json{{"text", "hi"}, {"rate", 1.5}}));
  EXPECT_EQ(call->document, 0xfedcba9876543210);
}

TEST(KeysEqual, ComparesWholeTexts) {
  EXPECT_TRUE(keys_equal("abc", "abc"));
  EXPECT_FALSE(keys_equal("abc", "abd"));
  // A shared beginning is not enough: the lengths must match as well.
  EXPECT_FALSE(keys_equal("abc", "ab"));
  EXPECT_FALSE(keys_equal("", "a"));
}

}  // namespace
}  // namespace framework
