// An application handle that keeps its own managed state, its windows (the
// ones a test has open, and the ones a command built) and records the events
// and exit requests the commands send.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/main/commands/command_call.h"
#include "tests/unit/src/main/commands/fake_window.h"

namespace shell {

class FakeApp final : public AppHandle {
 public:
  struct Event {
    std::string name;
    std::string payload;
    friend bool operator==(const Event&, const Event&) = default;
  };

  [[nodiscard]] std::shared_ptr<CallingWindow> find_window(std::string_view label) override {
    auto it = open.find(std::string(label));
    if (it == open.end()) return nullptr;
    return it->second;
  }

  [[nodiscard]] std::expected<std::shared_ptr<CallingWindow>, std::string> build_window(
      NewWindow window) override {
    if (build_error) return std::unexpected(*build_error);
    auto made = std::make_shared<FakeWindow>(window.label, window.url);
    built.push_back(std::move(window));
    built_windows.push_back(made);
    return made;
  }

  [[nodiscard]] framework::StateRegistry& state() override { return state_; }

  [[nodiscard]] std::expected<void, std::string> emit_all(std::string_view event,
                                                          std::string payload_json) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(event), std::move(payload_json)});
    return {};
  }

  [[nodiscard]] std::expected<void, std::string> request_exit(int code) override {
    if (event_loop_gone) return std::unexpected("event loop is not running");
    std::lock_guard lock(mutex_);
    exit_codes_.push_back(code);
    exit_asked_ = std::chrono::steady_clock::now();
    changed_.notify_all();
    return {};
  }

  [[noreturn]] void exit_process(int code) override { std::_Exit(code); }

  std::vector<Event> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

  // The exit codes asked for once the first request came, or none by the
  // deadline.
  std::vector<int> wait_for_exit_request(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return !exit_codes_.empty(); });
    return exit_codes_;
  }
  std::chrono::steady_clock::time_point exit_asked() {
    std::lock_guard lock(mutex_);
    return exit_asked_;
  }

  std::map<std::string, std::shared_ptr<FakeWindow>> open;
  std::vector<NewWindow> built;
  std::vector<std::shared_ptr<FakeWindow>> built_windows;
  std::optional<std::string> build_error;
  bool event_loop_gone = false;

 private:
  framework::StateRegistry state_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
  std::vector<int> exit_codes_;
  std::chrono::steady_clock::time_point exit_asked_{};
};

}  // namespace shell
