// The one way for other threads to reach GTK and WebKit: queue work onto the
// main thread's GLib context. Jobs capture values and window labels, never
// widget pointers, and look windows up again when they run: the window may
// have closed in the meantime.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace framework {

// True on the thread that runs (or will run) the application's event loop.
[[nodiscard]] bool is_main_thread() noexcept;

// Aborts with one line on standard error when called off the main thread.
// Every function that touches widgets starts with it.
void assert_main_thread() noexcept;

// Queues fn to run on the main thread while the event loop stands; on the
// main thread itself fn runs at once. Returns false (and drops fn unrun)
// when no event loop is running or it has ended; a job queued just before
// the loop ends may also be dropped unrun.
bool run_on_main(std::function<void()> fn);

// Runs fn on the main thread and waits for it. On the main thread itself it
// runs fn at once. Fails with "event loop is not running" instead of waiting
// for ever when the loop is not running or ends before fn has run.
[[nodiscard]] std::expected<void, std::string> run_on_main_and_wait_void(std::function<void()> fn);

template <typename F>
[[nodiscard]] auto run_on_main_and_wait(F&& fn)
    -> std::expected<std::invoke_result_t<F&>, std::string> {
  using R = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<R>) {
    return run_on_main_and_wait_void(std::function<void()>(std::forward<F>(fn)));
  } else {
    std::optional<R> result;
    auto ran = run_on_main_and_wait_void([&result, &fn] { result.emplace(fn()); });
    if (!ran) return std::unexpected(std::move(ran.error()));
    return std::move(*result);
  }
}

// Marks the calling thread as the main thread and the event loop as running
// for as long as it lives; at its end every waiting worker is released with
// an error and later jobs are refused. The application's run owns one; tests
// that drive a GMainLoop of their own make one too. Only one may exist.
class MainLoopScope {
 public:
  MainLoopScope();
  ~MainLoopScope();
  MainLoopScope(const MainLoopScope&) = delete;
  MainLoopScope& operator=(const MainLoopScope&) = delete;
};

}  // namespace framework
