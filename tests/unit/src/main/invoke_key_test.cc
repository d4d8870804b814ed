#include "src/main/invoke_key.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(MakeInvokeKey, IsTwentyZ85CharactersAndFreshEachTime) {
  constexpr std::string_view kAlphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  auto first = make_invoke_key();
  auto second = make_invoke_key();
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(first->size(), 20u);
  EXPECT_EQ(first->find_first_not_of(kAlphabet), std::string::npos);
  // 128 random bits: equal keys mean the random source is not being read.
  EXPECT_NE(*first, *second);
}

}  // namespace
}  // namespace shell
