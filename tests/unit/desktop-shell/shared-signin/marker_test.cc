/*
 * Exercises the sign-out stamp: parsing its text, choosing the next one, and reading and writing
 * the `signed-out-at` file in a folder. The file tests work in fresh temporary directories and
 * mostly play the reader and the writer against each other. Two rules run through the cases: what
 * is no valid stamp counts as 0, and a newly written stamp is larger than the stored one even when
 * the clock stands still or goes back.
 */
#include "desktop-shell/shared-signin/src/marker.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "temp_dir.h"

namespace shared_signin {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// The unnamed stream is closed at the end of the statement, so the bytes are written out before a
// test reads the file.
void write_file(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ParseSignedOutAt, ReadsASignedDecimalOrZero) {
  struct Case {
    std::string_view text;
    int64_t expected;
  };
  // White space is dropped at the ends only, so "4 2" gives 0. One sign is allowed. A number one
  // past either end of int64_t gives 0 and is not clamped to kMax or kMin.
  const Case kCases[] = {
      {"42", 42},
      {"  42 \n", 42},
      {"\t42\r\n", 42},
      {"\xE3\x80\x80"
       "42\xC2\xA0",
       42},  // Unicode white space
      {"+42", 42},
      {"-5", -5},
      {"0042", 42},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775808", 0},
      {"-9223372036854775809", 0},
      {"99999999999999999999", 0},
      {"4 2", 0},
      {"0x2A", 0},
      {"+", 0},
      {"-", 0},
      {"+-1", 0},
      {"", 0},
      {"   ", 0},
      {"42\xFF", 0},
      {"1.5", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_signed_out_at(c.text), c.expected);
  }
}

// The result is the larger of the clock and the last stamp plus one: 1000 after 5000 gives 5001,
// but 1000 after -7 stays 1000.
TEST(NextSignedOutAt, AlwaysGrowsUntilTheLargestValue) {
  EXPECT_EQ(next_signed_out_at(1000, 0), 1000);
  EXPECT_EQ(next_signed_out_at(1000, 1000), 1001);  // two sign-outs in one millisecond
  EXPECT_EQ(next_signed_out_at(1000, 5000), 5001);  // marker ahead of the clock
  EXPECT_EQ(next_signed_out_at(1000, -7), 1000);
  EXPECT_EQ(next_signed_out_at(0, kMax - 1), kMax);
  EXPECT_EQ(next_signed_out_at(0, kMax), kMax);  // no successor: it stays
}

TEST(SignedOutAtFile, ReadsZeroWhenMissingOrNotText) {
  ScopedTempDir temp;
  SigninDir dir{.path = temp.path()};
  EXPECT_EQ(read_signed_out_at(dir), 0);
  // The literal is split so that the hex escape does not swallow the digit 1.
  write_file(temp.path() / "signed-out-at",
             "\xFF\xFE"
             "1");
  EXPECT_EQ(read_signed_out_at(dir), 0);
  write_file(temp.path() / "signed-out-at", " 42 \n");
  EXPECT_EQ(read_signed_out_at(dir), 42);
  EXPECT_EQ(read_signed_out_at({.path = temp.path() / "missing"}), 0);
}

TEST(SignedOutAtFile, WritesIncreasingValuesAndCreatesTheFolder) {
  ScopedTempDir temp;
  SigninDir dir{.path = temp.path() / "sub"};
  EXPECT_EQ(write_signed_out_at(dir, 1000), 1000);
  EXPECT_EQ(read_signed_out_at(dir), 1000);
  EXPECT_EQ(write_signed_out_at(dir, 1000), 1001);
  // The clock has gone back to 10 while the file holds 1001, so the stored stamp decides and 1002
  // is written.
  EXPECT_EQ(write_signed_out_at(dir, 10), 1002);
  std::ifstream in(dir.path / "signed-out-at");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "1002\n");
}

// What stands at the marker's path is no stamp unless it is a small regular
// file, and the reader never blocks on it; the writer replaces it with a
// regular file holding the new stamp and leaves anything it pointed to alone.
TEST(SignedOutAtFile, OnlyASmallRegularFileIsAStampAndTheWriterReplacesTheRest) {
  struct Case {
    const char* name;
    void (*plant)(const std::filesystem::path& marker, const std::filesystem::path& elsewhere);
  };
  const Case kCases[] = {
      {"a FIFO",
       [](const auto& marker, const auto&) { ASSERT_EQ(mkfifo(marker.c_str(), 0600), 0); }},
      {"a 1 MiB file of digits",
       [](const auto& marker, const auto&) { write_file(marker, std::string(1 << 20, '7')); }},
      {"a stamp padded past the cap",
       [](const auto& marker, const auto&) { write_file(marker, std::string(300, ' ') + "77"); }},
      {"a link to a stamp",
       [](const auto& marker, const auto& elsewhere) {
         // The target holds a valid 77, so a reader that followed the link would return 77 and not
         // 0.
         std::filesystem::create_symlink(elsewhere, marker);
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir temp;
    SigninDir dir{.path = temp.path() / "d"};
    std::filesystem::create_directory(dir.path);
    const auto marker = dir.path / "signed-out-at";
    write_file(temp.path() / "elsewhere", "77\n");
    c.plant(marker, temp.path() / "elsewhere");
    EXPECT_EQ(read_signed_out_at(dir), 0);
    // The planted entry counts as 0, so 5 is kept; had its 77 been believed, the result would be
    // 78.
    EXPECT_EQ(write_signed_out_at(dir, 5), 5);
    // symlink_status looks at the entry itself; a link left in place would fail here although its
    // target is a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(marker)));
    EXPECT_EQ(read_signed_out_at(dir), 5);
    std::ifstream in(temp.path() / "elsewhere");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "77\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1)
        << "the temporary file is left behind";
  }
}

TEST(SignedOutAtFile, AStampUpToTheCapIsRead) {
  ScopedTempDir temp;
  SigninDir dir{.path = temp.path()};
  // 200 spaces, 2 digits and 54 newlines make 256 bytes, so the padding counts towards the cap.
  std::string padded = std::string(200, ' ') + "42" + std::string(54, '\n');
  ASSERT_EQ(padded.size(), 256u);
  write_file(temp.path() / "signed-out-at", padded);
  EXPECT_EQ(read_signed_out_at(dir), 42);
}

TEST(SignedOutAtFile, AFailedWriteLeavesNoTemporaryFileBehind) {
  ScopedTempDir temp;
  SigninDir dir{.path = temp.path() / "d"};
  ASSERT_EQ(write_signed_out_at(dir, 1000), 1000);
  // A folder at the marker's path cannot be renamed over.
  std::filesystem::remove(dir.path / "signed-out-at");
  std::filesystem::create_directory(dir.path / "signed-out-at");
  EXPECT_EQ(write_signed_out_at(dir, 2000), std::nullopt);
  // The one entry is the folder planted above.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

}  // namespace
}  // namespace shared_signin
