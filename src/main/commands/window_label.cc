#include "src/main/commands/window_label.h"

namespace shell {
namespace {

bool is_label_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

}  // namespace

std::string further_window_label(const std::optional<std::string>& asked) {
  std::string label;
  if (asked) {
    // Bytes of other characters are never ASCII, so dropping them byte by
    // byte drops those characters whole.
    for (char c : *asked) {
      if (label.size() == kMaxWindowLabelLength) break;
      if (is_label_char(c)) label += c;
    }
  }
  if (label.empty()) return std::string(kDefaultFurtherWindowLabel);
  return label;
}

}  // namespace shell
