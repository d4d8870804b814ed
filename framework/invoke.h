// The command channel as the application sees it: the handler that takes
// the calls which passed the access check, and the check itself. GTK-free,
// so that the shell's own code can include it.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/json/json.h"

namespace framework {

class App;

// A call's answer: the JSON value the page's invoke resolves with, or the
// error text it rejects with.
using InvokeResult = std::expected<platform::Json, std::string>;

// What an answer that was never given says, so that a page never waits for
// an answer that cannot come.
inline constexpr std::string_view kNoAnswerText = "command ended without an answer";

// Answers one call once, from any thread; later answers are ignored. Copies
// share the call: when the last copy goes unanswered, kNoAnswerText is sent.
class InvokeResponder {
 public:
  using Sink = std::move_only_function<void(InvokeResult) noexcept>;

  InvokeResponder() = default;
  explicit InvokeResponder(Sink sink);

  void respond(InvokeResult result) const noexcept;
  [[nodiscard]] bool answered() const noexcept;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// One call that passed the access check and is not a plugin's.
struct Invocation {
  App* app = nullptr;
  // Exactly the bytes the page called.
  std::string name;
  // Always a JSON object.
  platform::Json args = platform::Json::object();
  // The calling frame's own origin as the engine sent it
  // ("https://host.example:8443"); a sub-frame's may differ from its
  // window's address.
  std::string origin;
  // The label of the window whose webview made the call (its webview has
  // the same label).
  std::string window_label;
  InvokeResponder responder;
};

// Runs on the main thread. Returns false, leaving the responder unanswered,
// when it does not know the name: the channel then answers
// "Command {} not found".
using InvokeHandler = std::function<bool(Invocation&& call)>;

// The calling page, for the access check.
struct CallingPage {
  // A page of the local-page scheme.
  bool is_local = false;
  // The calling frame's serialised origin.
  std::string_view origin;
  std::string_view window_label;
  std::string_view webview_label;
};

// Whether a grant admits `key` (the exact text called) for `page`. Runs on
// the main thread for every call that passed the transport's checks;
// without one, every call is refused.
using AccessCheck = std::function<bool(std::string_view key, const CallingPage& page)>;

[[nodiscard]] std::string command_not_found_text(std::string_view key);
[[nodiscard]] std::string plugin_not_found_text(std::string_view plugin);

}  // namespace framework
