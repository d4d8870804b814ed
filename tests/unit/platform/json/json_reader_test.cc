// The reader against the library's own parser: over hand-picked texts and
// many mutations of them, both take and refuse the same texts and give the
// same values, number types included.
#include "platform/json/json_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

using Json = nlohmann::json;
using namespace std::string_literals;

// The same value, node by node: the library's == takes 1 and 1.0 (or 0.0
// and -0.0) as equal, and would recurse once a level.
bool same(const Json& a, const Json& b) {
  // Pairs still to compare are kept on the heap, so the 20,000-level texts below do not use up the
  // call stack. The pointers refer into a and b, which are not changed meanwhile.
  std::vector<std::pair<const Json*, const Json*>> todo{{&a, &b}};
  while (!todo.empty()) {
    // Copies the two pointers, so they remain valid after the pop and while new pairs make the
    // vector grow.
    auto [x, y] = todo.back();
    todo.pop_back();
    // Equal sizes are what let the loops below walk both containers with the bounds of x alone.
    // The type check separates the library's signed, unsigned and floating-point numbers: 1 is
    // unsigned, -1 signed and 1.0 a float.
    if (x->type() != y->type() || x->size() != y->size()) return false;
    if (x->is_number_float()) {
      const double dx = x->get<double>();
      const double dy = y->get<double>();
      if (std::memcmp(&dx, &dy, sizeof dx) != 0) return false;
    } else if (x->is_object()) {
      // The library's default object type is sorted by key, so stepping both sides together pairs
      // equal keys whatever order the text had them in.
      for (auto ix = x->begin(), iy = y->begin(); ix != x->end(); ++ix, ++iy) {
        if (ix.key() != iy.key()) return false;
        todo.emplace_back(&*ix, &*iy);
      }
    } else if (x->is_array()) {
      for (std::size_t i = 0; i < x->size(); ++i) todo.emplace_back(&(*x)[i], &(*y)[i]);
    } else if (*x != *y) {
      // Strings, booleans, integers and nulls end up here. They have no children, so the library's
      // comparison cannot recurse.
      return false;
    }
  }
  return true;
}

std::string shown(const Json& value) {
  // The replace handler puts a substitute character where a string is not valid UTF-8. The default
  // handler would throw and hide the mismatch being reported.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The library parser's verdict, for texts inside the input rules that
// json_parse checks first (no NUL byte, no leading byte-order mark).
void expect_same_as_library(const std::string& text) {
  if (text.find('\0') != std::string::npos || text.starts_with("\xEF\xBB\xBF")) return;
  // Without exceptions the library returns a discarded value for malformed text, which serves here
  // as its refusal.
  const Json expected = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  const std::optional<Json> got = json_read(text);
  if (expected.is_discarded()) {
    // The message is evaluated only if the expectation fails, and that is when got holds a value
    // to print.
    EXPECT_FALSE(got.has_value()) << testing::PrintToString(text) << " gave " << shown(*got);
  } else {
    // A failed ASSERT leaves this helper but not the test that called it, so the caller goes on
    // unless it checks for failure itself.
    ASSERT_TRUE(got.has_value()) << testing::PrintToString(text);
    EXPECT_TRUE(same(*got, expected))
        << testing::PrintToString(text) << ": " << shown(*got) << " vs " << shown(expected);
  }
}

// Counts the object as one level and fills the others with arrays: nested(3) is {"a":[[]]}. levels
// must be at least 1, since 0 would wrap around in the subtraction.
std::string nested(std::size_t levels) {
  std::string text = "{\"a\":";
  text.append(levels - 1, '[');
  text.append(levels - 1, ']');
  return text + "}";
}

// These texts are checked as they stand and also serve as seeds for the mutations. Limits come as
// neighbours: 9223372036854775807 and the number after it lie on either side of the signed 64-bit
// range, 18446744073709551615 and its successor on either side of the unsigned one.
std::vector<std::string> hand_picked() {
  std::vector<std::string> texts = {
      // what the shell's own tests already parse
      "",
      "{",
      "{\"a\":1} x",
      "[1,]",
      "nul",
      " {\"a\": [1, 2]} ",
      R"({"s":"x","b":true,"n":1.5,"i":-3,"big":18446744073709551615})",
      R"({"text":"[not nested]","n":1})",
      "[1]",
      "\"x\"",
      "null",
      "{} {}",
      "{\"a\":1,}",
      R"({"a":{"b":[1,{"c":2}]}})",
      R"({"a":"[[[[{{{{"})",
      R"({"a":"x\"[[[[","b":[]})",
      R"({"a":"x\\","b":[[]]})",
      R"({"a":"unterminated [[[[)",
      "]]]{",
      "[[],[[]]]",
      R"({"cmd":"orvel_update_chunk","data":"QUJDREVGRw=="})",
      R"({"filename":"a.deb","total":5.0})",
      R"({"total":-1})",
      R"({"total":1e21})",
      R"({"total":null})",
      // structure
      "{}",
      "[]",
      " [ ] ",
      "{ }",
      "[1,2,3]",
      "[[1],[2,[3]]]",
      "{\"a\":{}}",
      "{\"a\":[]}",
      "[,1]",
      "[1 2]",
      "{\"a\" 1}",
      "{\"a\":}",
      "{1:2}",
      "{\"a\":1\"b\":2}",
      "[}",
      "{]",
      "[[]",
      "[]]",
      "{\"a\":1}}",
      "\t\n\r [1] \n",
      "\f[1]",
      "\v1",
      "[1]\f",
      // duplicate keys: the last one counts
      R"({"a":1,"a":2})",
      R"({"a":[1,2],"a":{"b":1}})",
      R"({"a":{"b":1},"a":3,"c":[]})",
      R"({"b":1,"a":2,"":3})",
      // literals
      "true",
      "false",
      "tru",
      "falsey",
      "nulll",
      "True",
      "[true,false,null]",
      "[truefalse]",
      "null1",
      // numbers
      "0",
      "-0",
      "00",
      "01",
      "-01",
      "1.",
      ".5",
      "-.5",
      "1.5",
      "-1.5",
      "1e5",
      "1E5",
      "1e+5",
      "1e-5",
      "1e",
      "1e+",
      "1.e5",
      "+1",
      "-",
      "--1",
      "0.0",
      "-0.0",
      "1.0e-400",
      "-1e-400",
      "1e400",
      "-1e400",
      "1e308",
      "1.7976931348623157e308",
      "1.7976931348623159e308",
      "9223372036854775807",
      "9223372036854775808",
      "-9223372036854775808",
      "-9223372036854775809",
      "18446744073709551615",
      "18446744073709551616",
      "123456789012345678901234567890",
      "0.1",
      "0.30000000000000004",
      "5e-324",
      "2.5e-324",
      "[1,-1,1.5,-0,0e0]",
      "1x",
      "[1x]",
      "0x10",
      "1_000",
      "Infinity",
      "NaN",
      "-Infinity",
      // strings and escapes
      R"("")",
      R"("a\"b")",
      R"("\\")",
      R"("\/")",
      R"("\b\f\n\r\t")",
      R"("\a")",
      R"("\x41")",
      R"("\u0041")",
      R"("\u00e9")",
      R"("\u00E9")",
      R"("\u20AC")",
      R"("\uFFFF")",
      R"("\u0000")",
      R"("\u001f")",
      R"("\ud83d\ude00")",
      R"("\uD83D\uDE00")",
      R"("\ud83d")",
      R"("\ud83dx")",
      R"("\ud83d\u0041")",
      R"("\ude00")",
      R"("\ude00\ud83d")",
      R"("\ud83d\ud83d")",
      R"("\udc00")",
      R"("\udfff")",
      R"("\ud7ff")",
      R"("\ue000")",
      R"("\ud800\udc00")",
      R"("\udbff\udfff")",
      R"("\ud800\udbff")",
      R"("\udbff\ue000")",
      R"("\ud800\n")",
      R"("\u12")",
      R"("\u12g4")",
      R"("\u")",
      R"("\)",
      R"("abc)",
      R"(")",
      "\"tab\there\"",
      "\"line\nbreak\"",
      "\"\x1f\"",
      "\"\x7f\"",
      "\"a\"b\"",
      // UTF-8 in strings, and bytes outside them
      "\"\xc3\xa9\"",
      "\"\xe2\x82\xac\"",
      "\"\xf0\x9f\x98\x80\"",
      "\"\xc0\x80\"",
      "\"\xc1\xbf\"",
      "\"\xc2\x80\"",
      "\"\xdf\xbf\"",
      "\"\xe0\x80\x80\"",
      "\"\xe0\x9f\xbf\"",
      "\"\xe0\xa0\x80\"",
      "\"\xed\x9f\xbf\"",
      "\"\xed\xa0\x80\"",
      "\"\xed\xbf\xbf\"",
      "\"\xee\x80\x80\"",
      "\"\xef\xbf\xbf\"",
      "\"\xf0\x8f\xbf\xbf\"",
      "\"\xf0\x90\x80\x80\"",
      "\"\xf4\x8f\xbf\xbf\"",
      "\"\xf4\x90\x80\x80\"",
      "\"\xf5\x80\x80\x80\"",
      "\"\xff\"",
      "\"\x80\"",
      "\"\xc3\"",
      "\"\xe2\x82\"",
      "\"\xf0\x9f\x98\"",
      "\"\xc3\xa9",
      "\xc3\xa9",
      "[\"a\",\xc3\xa9]",
      "\"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\"",
      // long plain runs, with something to stop at in and around each 8-byte step
      "\"" + std::string(1000, 'A') + "\"",
      "\"" + std::string(1001, '+') + "\\n\"",
      "\"" + std::string(13, '/') + "\x01\"",
      "\"" + std::string(9, 'z') + "\xc3\xa9xyz\"",
      "{\"data\":\"" + std::string(4099, 'Q') + "=\"}",
      // nesting, as the channel bounds it
      nested(512),
      nested(513),
      nested(20'000),
      std::string(20'000, '['),
      std::string(20'000, '[') + std::string(20'000, ']'),
  };
  // Moves one special byte through 24 positions, enough to meet each offset of an 8-byte step
  // three times. With five bytes and two endings this adds 240 texts.
  for (int n = 0; n < 24; ++n) {
    for (const char c : {'"', '\\', '\x1f', '\x7f', '\x80'}) {
      std::string s = "\"" + std::string(static_cast<std::size_t>(n), 'a') + c;
      texts.push_back(s + "\"");
      // The second ending matters most for the backslash: followed by the quote alone it escapes
      // that quote and leaves the string open, while with "b" it forms a valid escape and the
      // string closes.
      texts.push_back(s + "b\"");
    }
  }
  return texts;
}

// The library's parser sets no limit on depth, so the reader must also take the balanced texts of
// 20,000 levels and refuse the one that is never closed.
TEST(JsonRead, TakesAndRefusesWhatTheLibraryDoes) {
  for (const auto& text : hand_picked()) expect_same_as_library(text);
}

TEST(JsonRead, AgreesWithTheLibraryOnMutatedTexts) {
  // Bytes with a role in the grammar or in UTF-8 sequences, so that an edit tends to land on a
  // border case instead of adding one more ordinary letter.
  const std::string kBytes =
      "\"\\{}[],:0123456789.eE+-tfnrul \t\n\r\x01\x1f\x7f\x80\xbf\xc2\xc3"
      "\xe0\xed\xef\xf0\xf4\xff";
  const std::vector<std::string> seeds = hand_picked();
  std::mt19937 random(20261231);
  // Gives an index from 0 to n - 1. n must not be 0, which is why the edits below test for empty
  // text or add one to the size.
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 40'000; ++round) {
    std::string text = seeds[pick(seeds.size())];
    // Long seeds, such as the 4,099-character data string and the deep nestings, are left to the
    // test above. A skipped round still counts towards the 40,000.
    if (text.size() > 200) continue;
    const int edits = 1 + static_cast<int>(pick(3));
    for (int e = 0; e < edits; ++e) {
      const char byte = kBytes[pick(kBytes.size())];
      // Four equally likely edits: replace a byte, insert one, delete one, or cut off the tail.
      // They build on each other, so a later edit may find the text empty.
      switch (pick(4)) {
        case 0:
          if (!text.empty()) text[pick(text.size())] = byte;
          break;
        case 1:
          // Adding one to the size allows an insertion after the last byte, and gives an empty
          // text its single position.
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(pick(text.size() + 1)), byte);
          break;
        case 2:
          if (!text.empty()) text.erase(pick(text.size()), 1);
          break;
        default:
          // The new length is at most the old one, so this shortens the text or leaves it whole
          // and never pads it with NUL bytes.
          text.resize(pick(text.size() + 1));
          break;
      }
    }
    expect_same_as_library(text);
    // Ends at the first mismatch, so the output shows one text and not a long run of related
    // failures.
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace platform
