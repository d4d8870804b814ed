#include "framework/page_listeners.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace framework {
namespace {

using Documents = std::vector<std::uint64_t>;

constexpr std::string_view kPanel = "https://panel.orvel.example";
constexpr std::string_view kOther = "https://bremastoli.orvel.example";
constexpr std::uint64_t kPage = 7;
constexpr std::uint64_t kFrame = 9;

TEST(PageListeners, ListenIsJudgedByTheCommittedDocumentsOrigin) {
  PageListeners page;
  // Nothing has committed yet: no frame can listen.
  EXPECT_FALSE(page_listeners_listen(page, kPanel, kPage, "e", 1).has_value());

  page_listeners_commit(page, "https://panel.orvel.example/app/lerimont?standalone=1");
  // While the window is on its way to the other host (its address says so
  // already), the panel's document is the one still there: it may listen,
  // the other host's frames may not.
  EXPECT_TRUE(page_listeners_listen(page, kPanel, kPage, "e", 1).has_value());
  auto refused = page_listeners_listen(page, kOther, kFrame, "e", 2);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "listen: only the window's main page hears events");
  EXPECT_FALSE(page_listeners_listen(page, "https://panel.orvel.example:8443", kFrame, "e", 3));
  EXPECT_FALSE(page_listeners_listen(page, "null", kFrame, "e", 4));
  EXPECT_EQ(page_listeners_documents(page, "e"), Documents{kPage});
  EXPECT_EQ(page_listeners_documents(page, "f"), Documents{});
}

TEST(PageListeners, ANewDocumentHearsNothingTheOldOneListenedTo) {
  PageListeners page;
  page_listeners_commit(page, "https://panel.orvel.example/a");
  ASSERT_TRUE(page_listeners_listen(page, kPanel, kPage, "orvel://update-progress", 1));
  ASSERT_TRUE(page_listeners_listen(page, kPanel, kFrame, "e", 1));
  // Even a document of the same origin.
  page_listeners_commit(page, "https://panel.orvel.example/b");
  EXPECT_EQ(page_listeners_documents(page, "orvel://update-progress"), Documents{});
  EXPECT_EQ(page_listeners_documents(page, "e"), Documents{});
  // A page shown from a string has no origin to listen from.
  page_listeners_commit(page, "about:blank");
  EXPECT_FALSE(page_listeners_listen(page, kPanel, kPage, "e", 3));
}

TEST(PageListeners, EachDocumentListensAndUnlistensForItself) {
  PageListeners page;
  page_listeners_commit(page, "https://panel.orvel.example/");
  // Both documents count their listener ids from 1.
  ASSERT_TRUE(page_listeners_listen(page, kPanel, kFrame, "e", 1));
  ASSERT_TRUE(page_listeners_listen(page, kPanel, kPage, "e", 1));
  ASSERT_TRUE(page_listeners_listen(page, kPanel, kPage, "e", 2));
  ASSERT_TRUE(page_listeners_listen(page, kPanel, kFrame, "f", 2));
  EXPECT_EQ(page_listeners_documents(page, "e"), (Documents{kPage, kFrame}));
  EXPECT_EQ(page_listeners_documents(page, "f"), Documents{kFrame});

  page_listeners_unlisten(page, kFrame, "e", 1);
  EXPECT_EQ(page_listeners_documents(page, "e"), Documents{kPage});
  page_listeners_unlisten(page, kFrame, "e", 2);  // the other document's
  page_listeners_unlisten(page, kPage, "e", 7);   // never there
  page_listeners_unlisten(page, kPage, "e", 1);
  EXPECT_EQ(page_listeners_documents(page, "e"), Documents{kPage});
  page_listeners_unlisten(page, kPage, "e", 2);
  EXPECT_EQ(page_listeners_documents(page, "e"), Documents{});
  EXPECT_EQ(page_listeners_documents(page, "f"), Documents{kFrame});
}

}  // namespace
}  // namespace framework
