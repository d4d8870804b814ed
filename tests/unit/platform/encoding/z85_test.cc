/*
 * Checks Z85 encoding, which turns each four bytes into five characters, against known texts, and
 * checks that other input lengths are refused.
 */
#include "platform/encoding/z85.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(Z85Encode, MatchesTheRfcAndTheAlphabetsEnds) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string_view text;
  };
  // Five base-85 digits reach 85^5 = 4,437,053,125 values, enough for the 4,294,967,296 a
  // four-byte group can take.
  const Case kCases[] = {
      {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},  // RFC 32's test vector
      {{}, ""},
      {{0, 0, 0, 0}, "00000"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},  // the largest group still fits in five characters
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto text = z85_encode(c.bytes);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, c.text);
  }
}

TEST(Z85Encode, RefusesLengthsThatAreNotWholeGroups) {
  // 17 is four whole groups and one byte over; the call fails rather than encode the first 16.
  for (size_t size : {1u, 3u, 5u, 17u}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> bytes(size, 0x41);
    EXPECT_EQ(z85_encode(bytes), std::unexpected(Z85Error::LengthNotMultipleOfFour));
  }
}

}  // namespace
}  // namespace platform
