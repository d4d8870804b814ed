#include "platform/os/temp_dir.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TempDir, TmpdirWhenSetAndNotEmptyElseTmp) {
  EXPECT_EQ(temp_dir_from("/run/user/1000/tmp"), "/run/user/1000/tmp");
  EXPECT_EQ(temp_dir_from(""), "/tmp");
  EXPECT_EQ(temp_dir_from(std::nullopt), "/tmp");
}

TEST(TempDir, OtherVariablesAreNeverConsulted) {
  ASSERT_EQ(unsetenv("TMPDIR"), 0);
  ASSERT_EQ(setenv("TMP", "/elsewhere", 1), 0);
  ASSERT_EQ(setenv("TEMP", "/elsewhere", 1), 0);
  EXPECT_EQ(temp_dir(), "/tmp");
}

}  // namespace
}  // namespace platform
