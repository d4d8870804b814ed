#include "src/main/offline_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace shell {
namespace {

std::string read_fixture(const char* name) {
  std::ifstream in(std::string(ORVEL_FIXTURES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const OfflinePageTexts kEnglish{
    .title = "Markets & Quantitative Finance",
    .retry_url = "https://panel.orvel.example/app/lerimont?standalone=1&sv=1.0.0.8"};

TEST(OfflinePageHtml, MatchesTheExpectedPageByteForByte) {
  const std::string expected = read_fixture("offline_page_en_13.html");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(offline_page_html(kEnglish, 13), expected);
}

TEST(OfflinePageHtml, RetryAddressCannotEndTheScriptOrTheString) {
  const OfflinePageTexts texts{.title = "t",
                               .retry_url = R"(https://p.example/?a=1&b="x"\</script><!--)"};
  const std::string page = offline_page_html(texts, 12);
  EXPECT_NE(page.find(R"(var U="https://p.example/?a=1&b=\"x\"\\\u{3c}/script>\u{3c}!--";)"),
            std::string::npos)
      << page;
  // Only the page's own closing tag remains.
  EXPECT_EQ(page.find("</script>"), page.rfind("</script>"));
  EXPECT_TRUE(page.ends_with("</script></body></html>"));
}

TEST(OfflinePageHtml, TitleIsEscapedInBothPlacesAndValuesAreFilledOnce) {
  const OfflinePageTexts texts{.title = "<b>{{error_line}}\"&amp;", .retry_url = "{{title}}"};
  const std::string page = offline_page_html(texts, -3);
  const std::string escaped = "&lt;b&gt;{{error_line}}&quot;&amp;amp;";
  EXPECT_NE(page.find("<title>" + escaped + "</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>" + escaped + "</h1>"), std::string::npos);
  EXPECT_NE(page.find("<small>کدِ خطا · error -3</small>"), std::string::npos);
  EXPECT_NE(page.find("var U=\"{{title}}\";"), std::string::npos);
}

TEST(HtmlEscape, EscapesTheFourCharactersAndNothingTwice) {
  struct Case {
    std::string_view text;
    std::string_view escaped;
  };
  const Case kCases[] = {
      {"Markets & Quantitative Finance", "Markets &amp; Quantitative Finance"},
      {"&lt;", "&amp;lt;"},
      {"<a href=\"x\">", "&lt;a href=&quot;x&quot;&gt;"},
      {"it's", "it's"},
      {"پایانهٔ بازار", "پایانهٔ بازار"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(html_escape(c.text), c.escaped);
  }
}

TEST(OfflineErrorLine, IsTheFixedTextAndTheSignedStatus) {
  EXPECT_EQ(offline_error_line(13), "کدِ خطا · error 13");
  EXPECT_EQ(offline_error_line(0), "کدِ خطا · error 0");
  EXPECT_EQ(offline_error_line(-2147483647 - 1), "کدِ خطا · error -2147483648");
}

TEST(OfflinePageForNavigation, OnlyFailuresOtherThanCancellationShowThePage) {
  EXPECT_EQ(offline_page_for_navigation(kEnglish, true, 0), std::nullopt);
  EXPECT_EQ(offline_page_for_navigation(kEnglish, true, 13), std::nullopt);
  EXPECT_EQ(offline_page_for_navigation(kEnglish, false, 14), std::nullopt);
  EXPECT_EQ(offline_page_for_navigation(kEnglish, false, 13), offline_page_html(kEnglish, 13));
  EXPECT_EQ(offline_page_for_navigation(kEnglish, false, 0), offline_page_html(kEnglish, 0));
}

}  // namespace
}  // namespace shell
