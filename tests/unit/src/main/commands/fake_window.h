// A calling window whose label and address the test sets, and which records
// the window operations asked of it.
#pragma once

#include <expected>
#include <map>
#include <string>
#include <vector>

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
    ops.emplace_back("show");
    if (!show_result) return show_result;
    return outcome("show");
  }
  [[nodiscard]] std::expected<void, std::string> set_focus() override { return op("focus"); }
  [[nodiscard]] std::expected<void, std::string> close() override { return op("close"); }
  [[nodiscard]] std::expected<void, std::string> maximize() override { return op("maximize"); }
  [[nodiscard]] std::expected<void, std::string> unmaximize() override { return op("unmaximize"); }
  [[nodiscard]] std::expected<void, std::string> set_fullscreen(bool fullscreen) override {
    return op(fullscreen ? "fullscreen" : "unfullscreen");
  }
  [[nodiscard]] std::expected<void, std::string> set_size(int width, int height) override {
    return op("size " + std::to_string(width) + "x" + std::to_string(height));
  }
  [[nodiscard]] std::expected<void, std::string> center() override { return op("center"); }
  [[nodiscard]] std::expected<void, std::string> set_decorations(bool decorated) override {
    return op(decorated ? "framed" : "frameless");
  }

  int show_calls = 0;
  std::expected<void, std::string> show_result;
  // Every operation asked, in order ("size 1280x800", "center", ...).
  std::vector<std::string> ops;
  // The operations that fail, by the name they are recorded under ("size"
  // stands for every size), with their error text.
  std::map<std::string, std::string, std::less<>> failing;

 private:
  std::expected<void, std::string> op(std::string name) {
    ops.push_back(name);
    return outcome(name);
  }
  std::expected<void, std::string> outcome(std::string_view name) const {
    const std::string_view key = name.substr(0, name.find(' '));
    if (auto it = failing.find(key); it != failing.end()) return std::unexpected(it->second);
    return {};
  }

  std::string label_;
  std::expected<std::string, std::string> url_;
};

}  // namespace shell
