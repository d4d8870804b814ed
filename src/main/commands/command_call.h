// What the command channel hands the shell for one page call, in a form that
// knows nothing of windows or webviews: the channel adapts its own records to
// these types, and the commands are tested without a display.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/state_registry.h"
#include "platform/json/json.h"

namespace shell {

// A command's answer: a JSON value that the page's invoke resolves with, or
// an error text that it rejects with.
using CommandResult = std::expected<platform::Json, std::string>;

// The window whose page made the call. The channel's implementation keeps the
// window's label and looks the window up again on the main thread for every
// operation, so it may be used from a worker after the window has closed (the
// operations then fail).
class CallingWindow {
 public:
  virtual ~CallingWindow() = default;

  // Fixed for the window's life.
  [[nodiscard]] virtual std::string label() const = 0;
  // The address the window's webview shows now; an error text once the
  // webview is gone.
  [[nodiscard]] virtual std::expected<std::string, std::string> current_url() const = 0;
  // Makes the window visible (a visible window stays so); the error text is
  // shown to the page as it is.
  [[nodiscard]] virtual std::expected<void, std::string> show() = 0;

  // Requests to the window manager, each failing only when the window is
  // gone; the error text is the framework's.
  [[nodiscard]] virtual std::expected<void, std::string> set_focus() = 0;
  [[nodiscard]] virtual std::expected<void, std::string> close() = 0;
  [[nodiscard]] virtual std::expected<void, std::string> maximize() = 0;
  [[nodiscard]] virtual std::expected<void, std::string> unmaximize() = 0;
  [[nodiscard]] virtual std::expected<void, std::string> set_fullscreen(bool fullscreen) = 0;
  // The page's area, logical units.
  [[nodiscard]] virtual std::expected<void, std::string> set_size(int width, int height) = 0;
  // On the work area of the window's monitor, frame included.
  [[nodiscard]] virtual std::expected<void, std::string> center() = 0;
  [[nodiscard]] virtual std::expected<void, std::string> set_decorations(bool decorated) = 0;
};

// A further window to build, every value already checked.
struct NewWindow {
  std::string label{};
  std::string url{};  // absolute and normalised
  std::string title{};
  int width = 0;  // the page's area, logical units
  int height = 0;
  std::string init_script{};  // main frame only, at the start of every page
};

// The application as the commands reach it. Like CallingWindow, it looks
// windows up by label on the main thread, so it may be used from a worker.
class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // The open window `label`, or nullptr.
  [[nodiscard]] virtual std::shared_ptr<CallingWindow> find_window(std::string_view label) = 0;
  // Builds the window, visible and taking the focus when shown; the error
  // text is the framework's (a label in use among others).
  [[nodiscard]] virtual std::expected<std::shared_ptr<CallingWindow>, std::string> build_window(
      NewWindow window) = 0;

  // The framework's managed state; safe from any thread while the
  // application lives.
  [[nodiscard]] virtual framework::StateRegistry& state() = 0;
  // To every webview and native listener; pages receive `payload_json`
  // exactly as written.
  [[nodiscard]] virtual std::expected<void, std::string> emit_all(std::string_view event,
                                                                  std::string payload_json) = 0;
  // Asks the event loop to end the application with `code`; fails when the
  // event loop is gone.
  [[nodiscard]] virtual std::expected<void, std::string> request_exit(int code) = 0;
  // For when request_exit cannot be delivered: the framework's exit
  // clean-up, then the end of the process with `code`.
  [[noreturn]] virtual void exit_process(int code) = 0;
};

// What a destroyed, unanswered Reply sends, so that a page never waits for an
// answer that cannot come. Seeing it is a bug in the command that dropped
// the call; the channel logs the command's name.
inline constexpr std::string_view kUnansweredReplyText = "command ended without an answer";

// Answers one page call exactly once. Move-only: whoever holds it owes the
// answer. The sink runs on the thread that answers, a worker for
// asynchronous commands, so the channel's sink must be safe to call from any
// thread.
class Reply {
 public:
  using Sink = std::move_only_function<void(CommandResult) noexcept>;

  // A reply that answers nowhere.
  Reply() = default;
  explicit Reply(Sink sink) noexcept;
  Reply(Reply&& other) noexcept;
  Reply& operator=(Reply&& other) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  // Sends kUnansweredReplyText when the call was never answered.
  ~Reply();

  // Only the first answer reaches the sink.
  void respond(CommandResult result) noexcept;
  [[nodiscard]] bool answered() const noexcept { return !sink_; }

 private:
  void abandon() noexcept;

  Sink sink_;
};

// Runs a task to its end on the framework's worker pool. A task that cannot
// be started is destroyed unrun; any Reply it holds then answers
// kUnansweredReplyText.
using Task = std::move_only_function<void() noexcept>;
using Spawn = std::function<void(Task)>;

// One page call.
struct CommandCall {
  // Exactly the bytes the page called: no case folding or trimming.
  std::string name{};
  // The JSON object the page passed (the channel refuses anything else).
  platform::Json args = platform::Json::object();
  // The calling frame's own origin as the engine reports it, serialised
  // ("https://host.example:8443"). A sub-frame's origin may differ
  // from its window's address.
  std::string origin{};
  // Null when the caller is not a page of a webview window.
  std::shared_ptr<CallingWindow> window{};
  // Null only where a test leaves it out.
  std::shared_ptr<AppHandle> app{};
  Reply reply{};
  // Where asynchronous commands run.
  Spawn spawn{};
};

}  // namespace shell
