#include "framework/page_listeners.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

constexpr std::string_view kPanel = "https://panel.orvel.example";
constexpr std::string_view kOther = "https://bremastoli.orvel.example";

TEST(PageListeners, ListenIsJudgedByTheCommittedDocumentsOrigin) {
  PageListeners page;
  // Nothing has committed yet: no frame can listen.
  EXPECT_FALSE(page_listeners_listen(page, kPanel, "e", 1).has_value());

  page_listeners_commit(page, "https://panel.orvel.example/app/lerimont?standalone=1");
  // While the window is on its way to the other host (its address says so
  // already), the panel's document is the one still there: it may listen,
  // the other host's frames may not.
  EXPECT_TRUE(page_listeners_listen(page, kPanel, "e", 1).has_value());
  auto refused = page_listeners_listen(page, kOther, "e", 2);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "listen: only the window's main page hears events");
  EXPECT_FALSE(page_listeners_listen(page, "https://panel.orvel.example:8443", "e", 3));
  EXPECT_FALSE(page_listeners_listen(page, "null", "e", 4));
  EXPECT_TRUE(page_listeners_hear(page, "e"));
  EXPECT_FALSE(page_listeners_hear(page, "f"));
}

TEST(PageListeners, ANewDocumentHearsNothingTheOldOneListenedTo) {
  PageListeners page;
  page_listeners_commit(page, "https://panel.orvel.example/a");
  ASSERT_TRUE(page_listeners_listen(page, kPanel, "orvel://update-progress", 1));
  ASSERT_TRUE(page_listeners_listen(page, kPanel, "e", 2));
  // Even a document of the same origin.
  page_listeners_commit(page, "https://panel.orvel.example/b");
  EXPECT_FALSE(page_listeners_hear(page, "orvel://update-progress"));
  EXPECT_FALSE(page_listeners_hear(page, "e"));
  // A page shown from a string has no origin to listen from.
  page_listeners_commit(page, "about:blank");
  EXPECT_FALSE(page_listeners_listen(page, kPanel, "e", 3));
}

TEST(PageListeners, UnlistenRemovesOneListenerOfAnEvent) {
  PageListeners page;
  page_listeners_commit(page, "https://panel.orvel.example/");
  ASSERT_TRUE(page_listeners_listen(page, kPanel, "e", 1));
  ASSERT_TRUE(page_listeners_listen(page, kPanel, "e", 2));
  page_listeners_unlisten(page, "e", 1);
  EXPECT_TRUE(page_listeners_hear(page, "e"));
  page_listeners_unlisten(page, "e", 7);  // never there
  page_listeners_unlisten(page, "e", 2);
  EXPECT_FALSE(page_listeners_hear(page, "e"));
}

}  // namespace
}  // namespace framework
