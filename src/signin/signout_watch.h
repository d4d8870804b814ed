// The sign-out watch: notices a sign-out made elsewhere (another shell, or
// this shell's command line) and then signs the main window out and shows
// the sign-in wall. A watcher thread looks every 1.5 s, and the main window
// looks each time it gains the focus.
#pragma once

#include <chrono>
#include <expected>
#include <string>

#include "framework/webview_window.h"

namespace signin {

inline constexpr std::chrono::milliseconds kWatchPeriod{1500};

// What one check acts on: the window by its label (never a pointer: the
// watcher thread outlives it) and the wall address, the start address.
struct WatchTarget {
  std::string label;
  std::string wall_address;
};

// Acts on a sign-out stamp newer than the last one seen; true while the
// watch goes on, false once the window's webview is gone or the navigation
// to the wall could not be asked for. Main thread or watcher thread.
bool check_signed_out_elsewhere(const WatchTarget& target);

// The watcher thread's body: a check every kWatchPeriod, the first one a
// period after the start, until a check says stop.
void signin_watch_loop(WatchTarget target);

// One check when the event is a focus gain; every other event does nothing.
void signin_focus_hook(const WatchTarget& target, const framework::WindowEvent& event);

// With the switch on: the focus hook on `main_window` and the detached
// watcher thread. Fails only when the thread cannot be created, which is a
// failure of the setup hook. Main thread.
[[nodiscard]] std::expected<void, std::string> start_signout_watch(
    framework::WebviewWindow& main_window, const std::string& start_address);

}  // namespace signin
