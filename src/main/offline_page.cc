#include "src/main/offline_page.h"

#include "assets/embedded/offline_page_template.h"
#include "src/main/script_string.h"

namespace shell {
namespace {

// assets/offline_page.html, compiled in byte for byte, holds the page with
// its three inserts "{{title}}", "{{error_line}}" and "{{retry_url}}".
// Fills every "{{name}}" of the template in one pass, so that a value that
// itself holds "{{...}}" is never filled in again.
template <typename Lookup>
std::string fill_template(std::string_view text, Lookup lookup) {
  std::string out;
  out.reserve(text.size() + 512);
  while (!text.empty()) {
    size_t open = text.find("{{");
    if (open == std::string_view::npos) break;
    size_t close = text.find("}}", open + 2);
    if (close == std::string_view::npos) break;
    out.append(text.substr(0, open));
    out.append(lookup(text.substr(open + 2, close - open - 2)));
    text.remove_prefix(close + 2);
  }
  out.append(text);
  return out;
}

}  // namespace

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string offline_error_line(int32_t web_error_status) {
  return "کدِ خطا · error " + std::to_string(web_error_status);
}

std::string offline_page_html(const OfflinePageTexts& texts, int32_t web_error_status) {
  const std::string title = html_escape(texts.title);
  const std::string error_line = html_escape(offline_error_line(web_error_status));
  // Not HTML-escaped: a script element does not decode character references.
  const std::string retry = quote_script_string(texts.retry_url, ScriptContext::HtmlElement);
  return fill_template(assets::embedded::offline_page_template,
                       [&](std::string_view name) -> std::string_view {
                         if (name == "title") return title;
                         if (name == "error_line") return error_line;
                         if (name == "retry_url") return retry;
                         return {};
                       });
}

std::optional<std::string> offline_page_for_navigation(const OfflinePageTexts& texts,
                                                       bool is_success, int32_t web_error_status) {
  if (is_success) return std::nullopt;
  if (web_error_status == kWebErrorStatusOperationCanceled) return std::nullopt;
  return offline_page_html(texts, web_error_status);
}

}  // namespace shell
