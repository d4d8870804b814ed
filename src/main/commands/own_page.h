// Whether a command's caller is the application's own panel page in the
// main window. Commands that act for the signed-in panel accept no one else.
#pragma once

#include <string_view>

#include "src/main/commands/command_call.h"

namespace shell {

// True when the window is labelled exactly "main", its current address is
// https on the panel host, and the calling frame's own origin is https on
// the panel host too: a frame of another host inside the panel page, or a
// page of another host while a navigation to the panel is still pending,
// does not pass. Port, path, query and fragment are not compared. Never
// fails: every problem gives false. Any thread.
[[nodiscard]] bool is_own_panel_page(const CallingWindow& window, std::string_view frame_origin);

// The same check against another panel address, for the tests.
[[nodiscard]] bool is_own_panel_page_of(std::string_view panel_address, const CallingWindow& window,
                                        std::string_view frame_origin);

}  // namespace shell
