// The web process side of the command channel: what one frame's channel
// knows, and the process-wide settings the window side handed over.
#pragma once

#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/gobject_ptr.h"

namespace framework::web_process {

struct Settings {
  WebKitWebExtension* extension = nullptr;  // lives as long as the process
  // This run's invoke key: it goes on every call and never into a page.
  std::string invoke_key;
  // The global scripts, each wrapped as a function of the frame's channel.
  std::vector<std::string> wrapped_scripts;
  // Reads each document's origin where no page script can reach.
  GObjectPtr<WebKitScriptWorld> origin_world;
};

// Set once when the extension starts; read on the web process's main thread.
[[nodiscard]] Settings& settings();

// One frame, across its documents. A window object the engine keeps for the
// next document (an initial empty document followed by one of the same
// origin) keeps its generation; a fresh one starts the next.
struct FrameState {
  std::uint64_t generation = 0;
  GObjectPtr<JSCWeakValue> global;
  // The current document's origin, as its own window reports it in our
  // world: "null" for sandboxed and data: frames.
  std::string origin;
  // The current document's event function (set by the page-side script).
  GObjectPtr<JSCValue> deliver;
  // The current document, as its calls name it and its events are sent to.
  std::uint64_t document = 0;
};

// What one native function of the page-side interface is bound to: a frame
// and the window object it was made for.
struct Binding {
  std::weak_ptr<FrameState> frame;
  std::uint64_t generation = 0;
  guint64 page_id = 0;
};

// The frame's state while its document is the one the binding was made for;
// null once the frame holds another window object or is gone.
[[nodiscard]] std::shared_ptr<FrameState> current_frame(const Binding& binding);

// channel.invoke(cmd, args): a promise of the call's answer.
[[nodiscard]] GObjectPtr<JSCValue> make_invoke_function(JSCContext* context, Binding binding);

}  // namespace framework::web_process
