// Taking a command's arguments. A command takes them before it does anything
// else, and the first failure is its answer, with nothing of it done.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json.h"
#include "src/main/commands/command_call.h"

namespace shell {

// "invalid args `{key}` for command `{command}`: {detail}"
[[nodiscard]] std::string invalid_args_text(std::string_view key, std::string_view command,
                                            std::string_view detail);

// "invalid type: {kind of value}, expected {expected}", for example
// "invalid type: null, expected a string".
[[nodiscard]] std::string invalid_type_text(const platform::Json& value, std::string_view expected);

// The argument `key` when it is there and not null; nullptr means absent.
[[nodiscard]] const platform::Json* command_arg_present(const CommandCall& call,
                                                        std::string_view key);

// A required text: missing, null and other types fail.
[[nodiscard]] std::expected<std::string, std::string> command_arg_string(const CommandCall& call,
                                                                         std::string_view key);

// Optional arguments: missing and null give nullopt; another type fails.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> command_arg_opt_string(
    const CommandCall& call, std::string_view key);
[[nodiscard]] std::expected<std::optional<double>, std::string> command_arg_opt_f64(
    const CommandCall& call, std::string_view key);

// The window whose page made the call; fails when the caller has none.
[[nodiscard]] std::expected<std::reference_wrapper<CallingWindow>, std::string>
command_arg_calling_window(const CommandCall& call);

// The application; fails when the call carries none.
[[nodiscard]] std::expected<std::reference_wrapper<AppHandle>, std::string> command_arg_app_handle(
    const CommandCall& call);

}  // namespace shell
