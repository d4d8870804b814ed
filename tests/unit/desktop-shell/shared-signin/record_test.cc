/*
 * Pins down how a shared record is created, written as JSON and read back. SharedRecord::create
 * and parse_shared_record hold the user id and the token to the record rules, while record_to_json
 * writes whatever the fields contain. The reader takes an object with its members in any order, or
 * an array in field order, and yields no record for anything else. What create accepts must come
 * through writing and reading unchanged.
 */
#include "desktop-shell/shared-signin/src/record.h"

#include <gtest/gtest.h>

#include <string>

namespace shared_signin {
namespace {

// This is the shortest token accepted, so a case that adds one character to it fails because of
// that character and not because of the length.
const std::string kToken = "abcdefghijklmnop";  // 16 bytes

TEST(SharedRecordCreate, AppliesTheRecordRulesToTheTextsAsPassed) {
  struct Case {
    std::string user_id;
    std::string token;
    bool ok;
  };
  // A user id has 1 to 64 bytes out of ASCII letters, digits, '-' and '_'; a token has 16 to 4096
  // bytes from a wider set. Both ends of the token range are tried from either side: 15 and 16,
  // 4096 and 4097. Nothing is trimmed, so a space or newline around a token refuses it.
  const Case kCases[] = {
      {std::string(64, 'u'), kToken, true},
      {std::string(65, 'u'), kToken, false},
      {"", kToken, false},
      {"u.1", kToken, false},
      {"u 1", kToken, false},
      {"A-z_09", kToken, true},
      {"u\xC3\xA9", kToken, false},
      {"u1", std::string(15, 't'), false},
      {"u1", std::string(16, 't'), true},
      {"u1", std::string(4096, 't'), true},
      {"u1", std::string(4097, 't'), false},
      {"u1", " " + kToken, false},
      {"u1", kToken + " ", false},
      {"u1", kToken + "\n", false},
      {"u1", kToken + "\xC3\xA9", false},
      {"u1", "Az09+-./=_~Az09+-./=_~", true},
      {"u1", kToken + "!", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.user_id + " / " + c.token);
    auto record = SharedRecord::create(c.user_id, c.token, 1234);
    ASSERT_EQ(record.has_value(), c.ok);
    if (record) {
      EXPECT_EQ(record->v, 1);
      EXPECT_EQ(record->user_id, c.user_id);
      EXPECT_EQ(record->refresh_token, c.token);
      EXPECT_EQ(record->updated_at, 1234);
    }
  }
}

// The character check ignores length: without bytes there is no bad one. The minimum of 16 is a
// separate rule, seen in the create cases above.
TEST(TokenCharset, AnEmptyTextPasses) { EXPECT_TRUE(token_charset_ok("")); }

TEST(RecordToJson, IsCompactInFieldOrder) {
  SharedRecord record{
      .v = 1, .user_id = "u-1", .refresh_token = kToken, .updated_at = 1767225600123};
  EXPECT_EQ(
      record_to_json(record),
      R"({"v":1,"user_id":"u-1","refresh_token":"abcdefghijklmnop","updated_at":1767225600123})");
  record.updated_at = -5;
  EXPECT_EQ(record_to_json(record),
            R"({"v":1,"user_id":"u-1","refresh_token":"abcdefghijklmnop","updated_at":-5})");
}

TEST(RecordToJson, EscapesWhatJsonRequires) {
  SharedRecord record{.v = 1, .user_id = "a\"b\\c\n", .refresh_token = "\x01", .updated_at = 0};
  EXPECT_EQ(record_to_json(record),
            R"({"v":1,"user_id":"a\"b\\c\n","refresh_token":"\u0001","updated_at":0})");
}

TEST(RecordToJson, ReadsBackAsTheSameRecord) {
  auto record = SharedRecord::create("u-1", "Az09+-./=_~Az09+-./=_~", 42);
  ASSERT_TRUE(record);
  // Both sides are optionals, so a failed parse compares unequal to the record and fails the test.
  EXPECT_EQ(parse_shared_record(record_to_json(*record)), record);
}

TEST(ParseSharedRecord, FollowsTheStrictReadersRules) {
  // The token with its JSON quotes, ready to be spliced between the raw literals below.
  const std::string t = "\"" + kToken + "\"";
  struct Case {
    std::string text;
    // A record without the member reads as 0, so 0 here still expects a record.
    std::optional<int64_t> updated_at;  // nullopt: no record
  };
  const Case kCases[] = {
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + R"(,"updated_at":7})", 7},
      {R"({"updated_at":7,"refresh_token":)" + t + R"(,"user_id":"u-1","v":1})", 7},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + "}", 0},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + R"(,"updated_at":-9})", -9},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + R"(,"updated_at":9223372036854775807})",
       INT64_MAX},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + R"(,"updated_at":-9223372036854775808})",
       INT64_MIN},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + R"(,"updated_at":9223372036854775808})",
       std::nullopt},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t +
           R"(,"updated_at":99999999999999999999999})",
       std::nullopt},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + R"(,"updated_at":1.5})", std::nullopt},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + R"(,"updated_at":1e3})", std::nullopt},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + R"(,"updated_at":null})", std::nullopt},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + R"(,"updated_at":"7"})", std::nullopt},
      // Unknown members are skipped whatever they hold.
      {R"({"x":[1,{"v":2}],"v":1,"y":{"user_id":5},"user_id":"u-1","z":"s","refresh_token":)" + t +
           "}",
       0},
      {R"({"v":1,"user_id":"u-1","user_id":"u-2","refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":1,"v":1,"user_id":"u-1","refresh_token":)" + t + "}", std::nullopt},
      {R"({"user_id":"u-1","refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":1,"refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":1,"user_id":"u-1"})", std::nullopt},
      {R"({"v":2,"user_id":"u-1","refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":0,"user_id":"u-1","refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":256,"user_id":"u-1","refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":1.0,"user_id":"u-1","refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":-1,"user_id":"u-1","refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":"1","user_id":"u-1","refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":true,"user_id":"u-1","refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":1,"user_id":["u-1"],"refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":1,"user_id":{},"refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":1,"user_id":7,"refresh_token":)" + t + "}", std::nullopt},
      // Escapes are decoded before the rules look at the text.
      {R"({"v":1,"user_id":"u\u002d1","refresh_token":)" + t + "}", 0},
      {R"({"v":1,"user_id":"u\u00e9","refresh_token":)" + t + "}", std::nullopt},
      // The record rules apply to what was read.
      {R"({"v":1,"user_id":"u.1","refresh_token":)" + t + "}", std::nullopt},
      {R"({"v":1,"user_id":"u-1","refresh_token":"short"})", std::nullopt},
      // The array form, in field order.
      {R"([1,"u-1",)" + t + "]", 0},
      {R"([1,"u-1",)" + t + ",12]", 12},
      {R"([1,"u-1",)" + t + ",12,0]", std::nullopt},
      {R"([1,"u-1"])", std::nullopt},
      {R"([2,"u-1",)" + t + "]", std::nullopt},
      {R"(["u-1",1,)" + t + "]", std::nullopt},
      {R"([1,"u-1",)" + t + ",1.5]", std::nullopt},
      {"[]", std::nullopt},
      // White space around the value, and nothing else.
      {" \t\r\n"
       R"({"v":1,"user_id":"u-1","refresh_token":)" +
           t + "}\n \n",
       0},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + "}x", std::nullopt},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + "}{}", std::nullopt},
      {"\xC2\xA0"
       R"({"v":1,"user_id":"u-1","refresh_token":)" +
           t + "}",
       std::nullopt},
      {"\xEF\xBB\xBF"  // a byte order mark is no JSON white space
       R"({"v":1,"user_id":"u-1","refresh_token":)" +
           t + "}",
       std::nullopt},
      // The parser would stop at a NUL and take the rest for the end.
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + std::string("}\0x", 3), std::nullopt},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + std::string("}\0", 2), std::nullopt},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t + "} x", std::nullopt},
      {R"({"v":1,"user_id":"u-1","refresh_token":)" + t, std::nullopt},
      {"", std::nullopt},
      {"null", std::nullopt},
      {"true", std::nullopt},
      {"1", std::nullopt},
      {t, std::nullopt},
      {"not json", std::nullopt},
  };
  for (const auto& c : kCases) {
    // PrintToString shows NUL and control bytes as escapes, which keeps the trace of a failing
    // case readable.
    SCOPED_TRACE(testing::PrintToString(c.text));
    auto record = parse_shared_record(c.text);
    ASSERT_EQ(record.has_value(), c.updated_at.has_value());
    if (record) {
      EXPECT_EQ(record->v, 1);
      // The accepted cases all carry this user id and token, so updated_at is the only value that
      // varies between them.
      EXPECT_EQ(record->user_id, "u-1");
      EXPECT_EQ(record->refresh_token, kToken);
      EXPECT_EQ(record->updated_at, *c.updated_at);
    }
  }
}

TEST(ParseSharedRecord, CopesWithDeepNestingInSkippedMembers) {
  // 2000 opening and 2000 closing brackets form one valid array. It stands before the known
  // members, so the reader must get past all its levels to find them; a lower nesting limit would
  // lose the record.
  std::string deep = std::string(2000, '[') + std::string(2000, ']');
  std::string text =
      R"({"x":)" + deep + R"(,"v":1,"user_id":"u-1","refresh_token":")" + kToken + "\"}";
  EXPECT_TRUE(parse_shared_record(text).has_value());
}

}  // namespace
}  // namespace shared_signin
