// An application handle that keeps its own managed state and records the
// events and exit requests the commands send.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "src/main/commands/command_call.h"

namespace shell {

class FakeApp final : public AppHandle {
 public:
  struct Event {
    std::string name;
    std::string payload;
    friend bool operator==(const Event&, const Event&) = default;
  };

  [[nodiscard]] framework::StateRegistry& state() override { return state_; }

  [[nodiscard]] std::expected<void, std::string> emit_all(std::string_view event,
                                                          std::string payload_json) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(event), std::move(payload_json)});
    return {};
  }

  [[nodiscard]] std::expected<void, std::string> request_exit(int code) override {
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

 private:
  framework::StateRegistry state_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
  std::vector<int> exit_codes_;
  std::chrono::steady_clock::time_point exit_asked_{};
};

}  // namespace shell
