// The rules for what the page sends: the installer's name, the chunks'
// Base64, and the progress the page hears back.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "src/main/update/base64_lenient.h"
#include "src/main/update/installer_name.h"
#include "src/main/update/update_progress.h"

namespace shell {
namespace {

TEST(InstallerName, KeepsTheLastSegmentsSafeCharactersAndAKnownEnding) {
  // 124 + 4 = 128 characters is the longest name taken. One more is refused, not shortened.
  const std::string k128 = std::string(124, 'a') + ".deb";
  struct Case {
    std::string filename;
    std::string want;  // the name, or the error text
    bool ok;
  };
  // Both kinds of slash separate segments, and characters outside the permitted set, such as the
  // space, are dropped. Dots are trimmed from both ends before the ending is looked at, so
  // "..app.deb.." passes. A name with nothing left is bad, while one that is left without a known
  // ending is unsupported.
  const Case kCases[] = {
      {"../../tmp/Setup 2.0.EXE", "Setup2.0.EXE", true},
      {"C:\\Users\\x\\Downloads\\Lerimont.msi", "Lerimont.msi", true},
      {"app.AppImage", "app.AppImage", true},
      {"..app.deb..", "app.deb", true},
      {"s\xc3\xa9tup-1_2.deb", "stup-1_2.deb", true},  // non-ASCII dropped
      {"a/b\\c.exe", "c.exe", true},
      {k128, k128, true},
      {"a" + k128, "bad installer name", false},
      {"////", "bad installer name", false},
      {"", "bad installer name", false},
      {"...", "bad installer name", false},
      {"dir/", "bad installer name", false},
      {".exe", "unsupported installer kind", false},  // "exe" once trimmed
      {"app.tar.gz", "unsupported installer kind", false},
      {"app.deb.sh", "unsupported installer kind", false},
      {"appimage", "unsupported installer kind", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.filename);
    auto name = sanitize_installer_name(c.filename);
    ASSERT_EQ(name.has_value(), c.ok);
    EXPECT_EQ(c.ok ? *name : name.error(), c.want);
  }
}

TEST(Base64Lenient, TakesEveryTextAStandardEncoderMaySend) {
  struct Case {
    std::string data;
    std::string want;
  };
  const Case kCases[] = {
      {"aGVsbG8=", "hello"},
      {"aGVs bG8", "hello"},  // a blank inside, no padding
      {"aGVs\tbG\r\n8", "hello"},
      {"aGVsbG8=-not base64!", "hello"},  // everything after the first "=" ignored
      {"aGVsbG8==", "hello"},
      {"=aGVsbG8", ""},
      {"a", ""},  // six bits make no byte
      {"", ""},
      {"+/8=", std::string("\xfb\xff", 2)},
      {"AAEC", std::string("\x00\x01\x02", 3)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.data);
    auto bytes = decode_base64_lenient(c.data);
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(*bytes, c.want);
    // In pieces, as a chunk is written, the same bytes.
    EXPECT_EQ(check_base64_lenient(c.data), c.want.size());
    // Sizes 1 and 2 split these results over several calls; 64 is more than the longest of them,
    // so it can arrive in one.
    for (size_t piece : {1, 2, 64}) {
      std::string joined;
      EXPECT_TRUE(decode_base64_lenient_pieces(c.data, piece, [&](std::string_view p) {
        EXPECT_LE(p.size(), piece);
        joined.append(p);
        return true;
      }));
      EXPECT_EQ(joined, c.want);
    }
  }
}

TEST(Base64Lenient, RefusesOtherBytesBeforeTheEnd) {
  // "-" and "_" belong to the URL form of Base64, which is not taken. The text with a zero byte
  // needs its length given, or it would end after "a".
  const std::vector<std::string> kBad = {"aGV-bG8=", "aGV_bG8", "a\xc3\xa9", "aGVs.",
                                         std::string("a\0b", 3)};
  for (const std::string& data : kBad) {
    SCOPED_TRACE(data);
    auto bytes = decode_base64_lenient(data);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(), "bad base64");
    EXPECT_EQ(check_base64_lenient(data), std::unexpected<std::string>("bad base64"));
  }
}

// The decoding as it first was, a character at a time, for the one with
// faster paths over whole groups to be held against.
std::optional<std::string> reference_base64(std::string_view data) {
  std::string out;
  // Collects six bits per character, of which the lowest `waiting` are not yet written. For "aG"
  // that is 26 * 64 + 6 = 1670 with 12 bits waiting; shifting right by 4 gives 104, the letter
  // "h", and 4 bits stay. Older bits move out at the top and are masked off.
  uint32_t bits = 0;
  int waiting = 0;
  for (const char c : data) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    // Stops before the character check, so bytes that would be refused earlier in the text do not
    // matter after the first "=".
    if (c == '=') break;
    uint32_t value;
    if (u >= 'A' && u <= 'Z') {
      value = u - 'A';
    } else if (u >= 'a' && u <= 'z') {
      value = u - 'a' + 26;
    } else if (u >= '0' && u <= '9') {
      value = u - '0' + 52;
    } else if (c == '+' || c == '/') {
      value = c == '+' ? 62 : 63;
    } else {
      return std::nullopt;
    }
    bits = (bits << 6) | value;
    waiting += 6;
    if (waiting >= 8) {
      waiting -= 8;
      out += static_cast<char>((bits >> waiting) & 0xFF);
    }
  }
  // Fewer than eight bits may still be waiting, and they are dropped: a lone "a" leaves six and
  // gives no byte.
  return out;
}

TEST(Base64Lenient, AgreesWithACharacterByCharacterDecoding) {
  const std::string kAlphabet = "ABCXYZabcxyz0189+/";
  const std::string kBlanks = " \t\r\n";
  const std::string kBad = "-_.\xc3";
  // The fixed seed makes a failure repeat when the same build is run again.
  std::mt19937 random(9);
  for (int round = 0; round < 5'000; ++round) {
    // Mostly alphabet, so that the whole-group paths run, with the odd blank,
    // end or bad byte anywhere.
    std::string data(std::uniform_int_distribution<size_t>(0, 90)(random), 'Q');
    for (char& c : data) {
      // Out of 200 values, 180 give an alphabet character, 12 a blank, 4 an "=" and 4 a bad byte.
      // The 18 alphabet characters divide 180 evenly, so each is equally likely.
      const size_t r = std::uniform_int_distribution<size_t>(0, 199)(random);
      c = r < 180   ? kAlphabet[r % kAlphabet.size()]
          : r < 192 ? kBlanks[r % kBlanks.size()]
          : r < 196 ? '='
                    : kBad[r % kBad.size()];
    }
    // Printed with escapes, since the text may hold control characters and a byte that is not
    // valid UTF-8.
    SCOPED_TRACE(testing::PrintToString(data));
    const auto want = reference_base64(data);
    const auto size = check_base64_lenient(data);
    ASSERT_EQ(size.has_value(), want.has_value());
    // Both decoders refused the text, so there are no bytes to compare.
    if (!want) continue;
    ASSERT_EQ(*size, want->size());
    // Three bytes are one whole group of four characters. The sizes that are not multiples of
    // three make pieces end inside a group, where bits have to be carried over to the next piece.
    for (size_t piece : {1, 2, 3, 4, 5, 7, 64}) {
      std::string joined;
      size_t short_pieces = 0;
      EXPECT_TRUE(decode_base64_lenient_pieces(data, piece, [&](std::string_view p) {
        EXPECT_LE(p.size(), piece);
        if (p.size() < piece) ++short_pieces;
        joined.append(p);
        return true;
      }));
      EXPECT_EQ(joined, *want) << piece;
      EXPECT_LE(short_pieces, 1u);  // only the last
    }
  }
}

TEST(UpdateProgress, PercentIsRoundedHalfUpAndCapped) {
  struct Case {
    uint64_t received;
    uint64_t total;
    int32_t percent;
  };
  // A total of 0 gives -1, as no percentage can be worked out. 3 of 7 is 42.86 and becomes 43, and
  // 1 of 201 is just under one half and becomes 0. The UINT64_MAX rows would go wrong if received
  // were multiplied by 100 in 64 bits.
  const Case kCases[] = {
      {0, 0, -1},  {5, 0, -1},           {1, 200, 1},  // 0.5 rounds up
      {1, 201, 0}, {3, 7, 43},           {7, 7, 100},        {300, 200, 100},
      {0, 9, 0},   {UINT64_MAX, 1, 100}, {1, UINT64_MAX, 0}, {UINT64_MAX, UINT64_MAX, 100},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.received) + "/" + std::to_string(c.total));
    EXPECT_EQ(update_percent(c.received, c.total), c.percent);
  }
}

TEST(UpdateProgress, PayloadKeepsItsKeyOrder) {
  // The whole text is compared, so a changed key order or an added space fails as well.
  EXPECT_EQ(update_progress_json({3, 7, 43}), R"({"received":3,"total":7,"percent":43})");
  EXPECT_EQ(update_progress_json({0, 0, -1}), R"({"received":0,"total":0,"percent":-1})");
  // The largest counts must keep all their digits, which a detour through a double would lose.
  EXPECT_EQ(update_progress_json({UINT64_MAX, UINT64_MAX, 100}),
            R"({"received":18446744073709551615,"total":18446744073709551615,"percent":100})");
}

}  // namespace
}  // namespace shell
