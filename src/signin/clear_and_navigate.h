// Signing a window out: every kind of website data of its web context
// removed, then its page replaced. The window is named by its label and
// looked up afresh on the main thread: it may have closed.
#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>

namespace signin {

// Longest wait for the engine's clear before the navigation goes ahead
// without it.
inline constexpr std::chrono::seconds kClearWait{5};

// Starts the engine's clear and asks for the navigation to `address` only
// once the clear has finished: a page loaded earlier could still read the
// old cookies and storage. A failed clear does not stop the navigation.
// Off the main thread it waits for the navigation request (at most about
// kClearWait) and gives its outcome; on the main thread, where the engine's
// answer arrives later on this very thread, it gives whether the window was
// there to start the clear. Without an address it only clears.
[[nodiscard]] std::expected<void, std::string> clear_browsing_data_then_navigate(
    const std::string& label, std::optional<std::string> address);

}  // namespace signin
