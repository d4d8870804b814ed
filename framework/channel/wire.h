// What the shell's web process extension and the window side of the command
// channel say to each other: message names and GVariant types. Both sides
// include this file; neither trusts the other's messages beyond it.
#pragma once

#include <cstddef>
#include <string_view>

namespace framework::wire {

// Handed to every web process at its start: this run's invoke key and the
// global scripts, in order.
inline constexpr const char* kInitDataType = "(sas)";

// Page to window, one per call: invoke key, the calling frame's origin as
// read in a world of our own, the command name as the page wrote it, the
// arguments as JSON text, and the calling document: a number the web
// process gives each document it runs, never the same twice in a run.
inline constexpr const char* kInvokeMessage = "invoke";
inline constexpr const char* kInvokeType = "(sssst)";

// The window's answer to one call: true with the value as JSON text, or
// false with the error text.
inline constexpr const char* kReplyMessage = "reply";
inline constexpr const char* kReplyType = "(bs)";

// Window to page, for the main frame's listeners: the documents that
// listen to the event, event name, payload as JSON text. The main frame
// runs it only while it shows one of those documents: an event sent before
// the window learnt of a new document never reaches that document.
inline constexpr const char* kEventMessage = "event";
inline constexpr const char* kEventType = "(atss)";

// Large enough for the installer chunks of an update, small enough that a
// page cannot make us buffer without bound.
inline constexpr std::size_t kMaxArgsBytes = std::size_t{64} << 20;

inline constexpr std::string_view kArgsTooLargeText =
    "command channel: the arguments are too large";

}  // namespace framework::wire
