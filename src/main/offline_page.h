// The page the main window shows in place of the engine's error page when a
// load of its top-level page fails: bilingual, naming the failure by its web
// error status, and going back to the start address every 10 seconds or when
// the button is pressed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct OfflinePageTexts {
  std::string title;      // the page's title and heading
  std::string retry_url;  // the start address
};

// The web error status of a cancelled navigation, for instance one that
// another navigation replaced: the window keeps what it shows.
inline constexpr int32_t kWebErrorStatusOperationCanceled = 14;

// "&", "<", ">" and the double quote as entities, "&" first so that no entity
// is escaped twice.
[[nodiscard]] std::string html_escape(std::string_view text);

// "کدِ خطا · error " followed by the status in decimal.
[[nodiscard]] std::string offline_error_line(int32_t web_error_status);

// The whole page for a failure with this status.
[[nodiscard]] std::string offline_page_html(const OfflinePageTexts& texts,
                                            int32_t web_error_status);

// The page to show after a completed top-level navigation, or nothing: a
// success and a cancelled navigation leave the window alone.
[[nodiscard]] std::optional<std::string> offline_page_for_navigation(const OfflinePageTexts& texts,
                                                                     bool is_success,
                                                                     int32_t web_error_status);

}  // namespace shell
