#include "src/main/env_defaults.h"

#include <gtest/gtest.h>

#include "platform/os/env.h"

namespace shell {
namespace {

constexpr const char* kDmabuf = "WEBKIT_DISABLE_DMABUF_RENDERER";
constexpr const char* kCompositing = "WEBKIT_DISABLE_COMPOSITING_MODE";

TEST(ApplyWebkitEnvDefaults, SetsOnlyVariablesThatAreNotSetAtAll) {
  struct Case {
    const char* name;
    std::optional<std::string> dmabuf_before;
    std::optional<std::string> compositing_before;
    std::string dmabuf_after;
    std::string compositing_after;
  };
  const Case kCases[] = {
      {"both unset", std::nullopt, std::nullopt, "1", "1"},
      {"empty is set", std::string(""), std::nullopt, "", "1"},
      {"zero is set", std::nullopt, std::string("0"), "1", "0"},
      {"both set", std::string("yes"), std::string(""), "yes", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (auto [name, value] :
         {std::pair{kDmabuf, &c.dmabuf_before}, std::pair{kCompositing, &c.compositing_before}}) {
      if (*value) {
        ASSERT_EQ(::setenv(name, (*value)->c_str(), 1), 0);
      } else {
        ASSERT_EQ(::unsetenv(name), 0);
      }
    }
    apply_webkit_env_defaults();
    EXPECT_EQ(platform::env_var(kDmabuf), c.dmabuf_after);
    EXPECT_EQ(platform::env_var(kCompositing), c.compositing_after);
  }
}

TEST(SetEnvDefault, SetsTheVariableToOne) {
  ASSERT_EQ(::setenv("ORVEL_TEST_DEFAULT", "0", 1), 0);
  ASSERT_TRUE(set_env_default("ORVEL_TEST_DEFAULT"));
  EXPECT_EQ(platform::env_var("ORVEL_TEST_DEFAULT"), "1");
}

}  // namespace
}  // namespace shell
