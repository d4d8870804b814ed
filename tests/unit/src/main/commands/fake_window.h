// A calling window whose label and address the test sets.
#pragma once

#include <expected>
#include <string>

#include "src/main/commands/command_call.h"

namespace shell {

class FakeWindow : public CallingWindow {
 public:
  FakeWindow(std::string label, std::expected<std::string, std::string> url)
      : label_(std::move(label)), url_(std::move(url)) {}

  [[nodiscard]] std::string label() const override { return label_; }
  [[nodiscard]] std::expected<std::string, std::string> current_url() const override {
    return url_;
  }
  [[nodiscard]] std::expected<void, std::string> show() override {
    ++show_calls;
    return show_result;
  }

  int show_calls = 0;
  std::expected<void, std::string> show_result;

 private:
  std::string label_;
  std::expected<std::string, std::string> url_;
};

}  // namespace shell
