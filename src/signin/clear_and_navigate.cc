#include "src/signin/clear_and_navigate.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "framework/app.h"
#include "framework/main_thread.h"
#include "framework/webview_window.h"

namespace signin {
namespace {

using Outcome = std::expected<void, std::string>;

// The navigation that follows the clear, asked for once: by the engine's
// done callback, or by the waiting caller when the engine takes too long.
struct FollowUp {
  std::string label;
  std::optional<std::string> address;

  std::mutex mutex;
  std::condition_variable done;
  std::optional<Outcome> outcome;

  // Main thread.
  void run() {
    {
      std::lock_guard lock(mutex);
      if (outcome) return;
    }
    Outcome result{};
    if (address) {
      // On the main thread the lookup runs at once, and finds the window
      // only if it is still open.
      auto navigated = framework::with_webview_window(label, [this](framework::WebviewWindow& w) {
        return framework::webview_navigate(w, *address);
      });
      result = navigated ? std::move(*navigated) : std::unexpected(std::move(navigated.error()));
    }
    {
      std::lock_guard lock(mutex);
      outcome = std::move(result);
    }
    done.notify_all();
  }
};

}  // namespace

std::expected<void, std::string> clear_browsing_data_then_navigate(
    const std::string& label, std::optional<std::string> address) {
  auto follow_up = std::make_shared<FollowUp>();
  follow_up->label = label;
  follow_up->address = std::move(address);

  auto started = framework::with_webview_window(label, [&](framework::WebviewWindow& window) {
    auto cleared = framework::webview_clear_browsing_data(
        window, [follow_up](const std::expected<void, std::string>&) { follow_up->run(); });
    if (!cleared) follow_up->run();
  });
  if (!started) return std::unexpected(std::move(started.error()));
  if (framework::is_main_thread()) return {};

  std::unique_lock lock(follow_up->mutex);
  if (!follow_up->done.wait_for(lock, kClearWait, [&] { return follow_up->outcome.has_value(); })) {
    lock.unlock();
    auto ran = framework::run_on_main_and_wait([follow_up] { follow_up->run(); });
    if (!ran) return std::unexpected(std::move(ran.error()));
    lock.lock();
  }
  return std::move(*follow_up->outcome);
}

}  // namespace signin
