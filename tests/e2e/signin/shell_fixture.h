// The built shell in real windows with the sandbox's keyring and sign-in
// server: a fresh sign-in directory per test, secrets made up afresh per
// test (none of which may show in anything a shell printed), and the panel
// page driven step by step through the server (pages/app/lerimont).
#pragma once

#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "build_settings.h"
#include "desktop-shell/shared-signin/src/directory.h"
#include "desktop-shell/shared-signin/src/record.h"
#include "desktop-shell/shared-signin/src/vault.h"
#include "platform/json/json.h"
#include "tests/e2e/signin/server_test.h"
#include "tests/e2e/signin/vault_tools.h"
#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/test_server.h"

namespace signin_test {

using namespace std::chrono_literals;

inline const std::string kPanelHost(build_settings::kPanelHost);
inline const std::string kStartAddress =
    "https://" + kPanelHost + "/app/lerimont?standalone=1&sv=1.0.0.8";
inline constexpr std::string_view kStartPath = "/app/lerimont";
inline constexpr std::string_view kWallLine =
    "[orvel-signin] signed out elsewhere: clearing this app's cookies and showing the sign-in "
    "wall\n";

// The page of a further window polls for its own steps.
inline constexpr std::string_view kOtherLane = "other";

using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A step's answer as the page reported it.
struct StepResult {
  bool ok = false;
  platform::Json value{};
  std::string error{};
  platform::Json report{};
};

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = start_server({.pages_dir = ORVEL_SIGNIN_E2E_PAGES_DIR});
    ASSERT_TRUE(server_);
    server_->script("/api/auth/logout", json_reply(200, "{}"));
    server_->script("/__e2e/next", json_reply(200, "{}"));
    server_->script("/__e2e/next/" + std::string(kOtherLane), json_reply(200, "{}"));
    ASSERT_TRUE(shared_signin::vault_delete(key_));
    dir_.path = std::filesystem::temp_directory_path() / "signin-dir";
    std::filesystem::remove_all(dir_.path);
    ASSERT_EQ(setenv("ORVEL_SIGNIN_DIR", dir_.path.c_str(), 1), 0);
  }

  void TearDown() override {
    for (const auto& shell : shells_) {
      check_no_secret(shell->out());
      check_no_secret(shell->err());
    }
  }

  // A text that nothing of the shell may print: a user identifier, a token,
  // a ticket, made up for this test alone.
  std::string secret(std::string_view prefix, size_t hex_digits = 24) {
    static std::mt19937_64 random{std::random_device{}()};
    std::string text(prefix);
    for (size_t i = 0; i < hex_digits; ++i) text.push_back("0123456789abcdef"[random() % 16]);
    secrets_.push_back(text);
    return text;
  }

  void check_no_secret(std::string_view printed) const {
    for (const auto& s : secrets_) {
      EXPECT_EQ(printed.find(s), std::string_view::npos) << s << " printed: " << printed;
    }
  }

  // A record as another shell leaves it, written through the library.
  shared_signin::SharedRecord store_record() {
    auto record = shared_signin::SharedRecord::create(secret("user-", 12), secret("rt-"));
    EXPECT_TRUE(record);
    EXPECT_TRUE(shared_signin::vault_write(key_, shared_signin::record_to_json(*record)));
    return *record;
  }

  std::optional<shared_signin::SharedRecord> stored_record() {
    auto record = shared_signin::read_shared_record(key_);
    EXPECT_TRUE(record) << record.error();
    return record ? *record : std::nullopt;
  }

  // The vault holds a valid record of `user_id` with refresh token `rt`.
  void expect_stored(const std::string& user_id, const std::string& rt) {
    auto record = stored_record();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->user_id, user_id);
    EXPECT_EQ(record->refresh_token, rt);
  }

  // Scripts the server's side of a sign-in: a ticket for any access token,
  // a client session for any ticket (user `user_id`, refresh token `rt`).
  void script_sign_in(const std::string& user_id, const std::string& rt) {
    server_->script("/api/sso/ticket",
                    json_reply(200, R"({"ticket":")" + secret("ticket-") + R"("})"));
    server_->script("/api/sso/client-session",
                    json_reply(200, R"({"user":{"id":")" + user_id + R"("},"token":")" +
                                        secret("at-") + R"(","refreshToken":")" + rt + R"("})"));
  }

  std::filesystem::path marker_path() const { return dir_.path / "signed-out-at"; }
  std::filesystem::path lock_path() const { return dir_.path / "device.lock"; }

  void write_marker(int64_t stamp) {
    std::filesystem::create_directories(dir_.path);
    std::ofstream(marker_path()) << stamp << "\n";
  }

  // Another shell holds the lock: a fresh lock file that nobody releases.
  void hold_lock_elsewhere() {
    std::filesystem::create_directories(dir_.path);
    std::ofstream(lock_path()) << "1\n";
  }

  static EnvChanges shell_env(EnvChanges extra = {}) {
    EnvChanges env = {{"LANGUAGE", std::nullopt},
                      {"LC_ALL", std::nullopt},
                      {"LANG", "C.UTF-8"},
                      {"ORVEL_SHARED_SIGNIN", std::nullopt}};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }

  e2e::Child* start_shell(std::vector<std::string> args = {}, EnvChanges env = shell_env()) {
    e2e::ChildOptions options;
    options.argv = {ORVEL_SHELL_EXECUTABLE};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.env = std::move(env);
    auto child = e2e::Child::start(std::move(options));
    if (!child) {
      ADD_FAILURE() << child.error();
      return nullptr;
    }
    shells_.push_back(std::move(*child));
    return shells_.back().get();
  }

  // The command-line mode, as another program runs it.
  e2e::RunResult run_shell_mode(const std::string& flag) {
    auto result = e2e::run_to_end({.argv = {ORVEL_SHELL_EXECUTABLE, flag}, .echo = false}, 20s);
    EXPECT_TRUE(result) << (result ? "" : result.error());
    if (!result) return {};
    check_no_secret(result->out);
    check_no_secret(result->err);
    return *result;
  }

  // The `n`th (from 1) load of the driver page in `lane`, once it has come.
  std::optional<e2e::Report> page_load(size_t n, std::chrono::milliseconds timeout = 60s,
                                       const std::string& lane = "") {
    const auto deadline = e2e::Clock::now() + timeout;
    std::optional<e2e::Report> found;
    for (size_t i = 0; i < n; ++i) {
      const auto after = found ? std::optional(found->request.at) : std::nullopt;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - e2e::Clock::now());
      found = server_->wait_for_report(
          [after, &lane](const e2e::Report& r) {
            const std::string* in = platform::json_string(r.body, "lane");
            return r.name == "panel-loaded" && in != nullptr && *in == lane &&
                   (!after || r.request.at > *after);
          },
          std::max(left, std::chrono::milliseconds(0)));
      if (!found) return std::nullopt;
    }
    return found;
  }

  // Hands the page in `lane` a step; gives the step's id.
  std::string post_step(platform::Json step, const std::string& lane = "") {
    const std::string id = std::to_string(++steps_);
    step["id"] = id;
    server_->script_once(lane.empty() ? "/__e2e/next" : "/__e2e/next/" + lane,
                         json_reply(200, platform::json_write(step)));
    return id;
  }

  // Hands the page in `lane` a step and waits for its answer.
  StepResult step(platform::Json step, std::chrono::milliseconds timeout = 30s,
                  const std::string& lane = "") {
    const std::string id = post_step(step, lane);
    auto report = server_->wait_for_report(
        [&id](const e2e::Report& r) {
          const std::string* got = platform::json_string(r.body, "id");
          return r.name == "result" && got != nullptr && *got == id;
        },
        timeout);
    if (!report) {
      ADD_FAILURE() << "no answer to " << platform::json_write(step);
      return {};
    }
    StepResult result{.report = report->body};
    result.ok = platform::json_bool(report->body, "ok").value_or(false);
    if (const auto* value = platform::json_member(report->body, "value")) result.value = *value;
    if (const auto* error = platform::json_string(report->body, "error")) result.error = *error;
    return result;
  }

  StepResult call(std::string_view cmd, platform::Json args = platform::Json::object(),
                  const std::string& lane = "") {
    return step({{"cmd", cmd}, {"args", std::move(args)}}, 30s, lane);
  }

  // The page's invoke rejects with the error text as it is.
  static void expect_error(const StepResult& result, std::string_view error) {
    EXPECT_FALSE(result.ok) << platform::json_write(result.report);
    EXPECT_EQ(result.error, error);
  }
  static void expect_value(const StepResult& result, const platform::Json& value) {
    EXPECT_TRUE(result.ok) << platform::json_write(result.report);
    EXPECT_EQ(result.value, value);
  }

  // For a command that replaces the calling page before it answers: the
  // navigation may take the page away before the answer reaches it.
  static void expect_value_unless_page_left(const StepResult& result, const platform::Json& value) {
    if (result.ok) {
      EXPECT_EQ(result.value, value);
    } else {
      EXPECT_NE(result.error.find("Load failed"), std::string::npos) << result.error;
    }
  }

  // The sign-in log lines a shell wrote so far.
  static std::vector<std::string> signin_lines(const e2e::Child& shell) {
    std::vector<std::string> lines;
    const std::string err = shell.err();
    size_t at = 0;
    while ((at = err.find("[orvel-signin] ", at)) != std::string::npos) {
      const size_t end = err.find('\n', at);
      lines.push_back(err.substr(at, end == std::string::npos ? end : end - at + 1));
      at = end == std::string::npos ? err.size() : end + 1;
    }
    return lines;
  }

  // True once the shell has logged the sign-in wall `n` times.
  static bool wait_for_wall_lines(e2e::Child& shell, size_t n, std::chrono::milliseconds timeout) {
    return shell.wait_for_output(
        e2e::Stream::Err,
        [n](std::string_view err) {
          size_t count = 0;
          for (size_t at = err.find(kWallLine); at != std::string_view::npos;
               at = err.find(kWallLine, at + 1)) {
            ++count;
          }
          return count >= n;
        },
        timeout);
  }

  shared_signin::VaultKey key_ = shared_signin::shared_vault_key();
  shared_signin::SigninDir dir_{.path = {}, .named_by_user = true};
  std::unique_ptr<e2e::TestServer> server_;
  std::vector<std::unique_ptr<e2e::Child>> shells_;
  std::vector<std::string> secrets_;
  int steps_ = 0;
};

}  // namespace signin_test
