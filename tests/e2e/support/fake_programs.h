// Fakes for the programs the shell runs by name (spd-say, reg, xdg-open,
// ...): each records its arguments and answers as its ORVEL_FAKE_<NAME>_*
// variables say (tests/e2e/sandbox/fake-program). They sit first on the
// sandbox's PATH, so programs started after install_fake find them.
#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct FakeCall {
  std::string program;            // the name it was run as
  std::vector<std::string> args;  // without the program's name
};

// Puts a fake named `name` on PATH (no-op when it is there already).
[[nodiscard]] std::expected<void, std::string> install_fake(std::string_view name);
// Takes it off PATH again; a program of that name elsewhere on PATH shows
// through.
[[nodiscard]] std::expected<void, std::string> remove_fake(std::string_view name);

// The calls so far, oldest first; of every fake when `program` is empty.
[[nodiscard]] std::vector<FakeCall> fake_calls(std::string_view program = {});
// Forgets every call made so far.
void clear_fake_calls();
// The first call of `program` (earlier ones included) once it has come;
// nullopt when none has within `timeout`.
[[nodiscard]] std::optional<FakeCall> wait_for_fake_call(std::string_view program,
                                                         std::chrono::milliseconds timeout);

}  // namespace e2e
