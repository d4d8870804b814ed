#include "framework/webview_window.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

TEST(WebviewWindow, PagePathsBecomeAddressesOnTheLocalScheme) {
  EXPECT_EQ(local_page_address("index.html"), "lerimont://localhost/index.html");
  EXPECT_EQ(local_page_address("/index.html"), "lerimont://localhost/index.html");
  EXPECT_EQ(local_page_address(""), "lerimont://localhost/");
}

}  // namespace
}  // namespace framework
