// The offline page's text with its three inserts, "{{title}}",
// "{{error_line}}" and "{{retry_url}}", embedded from
// assets/offline_page.html when the shell is built.
#pragma once

#include <string_view>

namespace shell {

[[nodiscard]] std::string_view offline_page_template();

}  // namespace shell
