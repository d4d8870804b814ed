// The label of a window that a page opens, which decides what its pages may
// call.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kDefaultFurtherWindowLabel = "orvel-game";
inline constexpr std::size_t kMaxWindowLabelLength = 48;

// The ASCII letters, digits, "-" and "_" of `asked`, in order, at most the
// first 48 of them; "orvel-game" when none is given or none is kept.
[[nodiscard]] std::string further_window_label(const std::optional<std::string>& asked);

}  // namespace shell
