/*
 * Reads single arguments out of a call and turns each failure into the text that the page's invoke
 * rejects with. The required reader looks its key up directly, while the optional readers go
 * through command_arg_present, which folds missing and null into one case. Type errors are built
 * in two layers: the inner text names the kind found, the outer one the key and command. The
 * pointers and references handed out own nothing, so they must not outlive the call.
 */
#include "src/main/commands/command_args.h"

#include <string>

namespace shell {
namespace {

std::string_view kind_of(const platform::Json& value) {
  switch (value.type()) {
    case platform::Json::value_t::null:
      return "null";
    case platform::Json::value_t::boolean:
      return "boolean";
    case platform::Json::value_t::number_integer:
    case platform::Json::value_t::number_unsigned:
    case platform::Json::value_t::number_float:
      return "number";
    case platform::Json::value_t::string:
      return "string";
    case platform::Json::value_t::array:
      return "array";
    case platform::Json::value_t::object:
      return "object";
    case platform::Json::value_t::binary:
    case platform::Json::value_t::discarded:
      break;
  }
  return "unknown value";
}

// Used as the detail of invalid_args_text, so the finished error names the command twice. For
// tts_speak without a text the detail is "command tts_speak missing required key text".
std::string missing_key_text(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

}  // namespace

std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view detail) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(detail);
  return text;
}

std::string invalid_type_text(const platform::Json& value, std::string_view expected) {
  std::string text = "invalid type: ";
  text.append(kind_of(value)).append(", expected ").append(expected);
  return text;
}

const platform::Json* command_arg_present(const CommandCall& call, std::string_view key) {
  const platform::Json* value = platform::json_member(call.args, key);
  if (value == nullptr || value->is_null()) return nullptr;
  return value;
}

std::expected<std::string, std::string> command_arg_string(const CommandCall& call,
                                                           std::string_view key) {
  // Looked up without command_arg_present, because null must reach the type check below and fail
  // as "invalid type: null, expected a string", not as a missing key.
  const platform::Json* value = platform::json_member(call.args, key);
  if (value == nullptr) {
    return std::unexpected(invalid_args_text(key, call.name, missing_key_text(call.name, key)));
  }
  if (!value->is_string()) {
    return std::unexpected(
        invalid_args_text(key, call.name, invalid_type_text(*value, "a string")));
  }
  return value->get<std::string>();
}

// Callers unwrap two layers: the expected tells of a wrong type, the optional inside it of an
// absent argument.
std::expected<std::optional<std::string>, std::string> command_arg_opt_string(
    const CommandCall& call, std::string_view key) {
  const platform::Json* value = command_arg_present(call, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) {
    return std::unexpected(
        invalid_args_text(key, call.name, invalid_type_text(*value, "a string")));
  }
  return value->get<std::string>();
}

std::expected<std::optional<double>, std::string> command_arg_opt_f64(const CommandCall& call,
                                                                      std::string_view key) {
  const platform::Json* value = command_arg_present(call, key);
  if (value == nullptr) return std::nullopt;
  // Integers pass as well as fractions, so 2 gives 2.0, but the text "2" is refused.
  if (!value->is_number()) {
    return std::unexpected(
        invalid_args_text(key, call.name, invalid_type_text(*value, "a number")));
  }
  return value->get<double>();
}

std::expected<std::reference_wrapper<CallingWindow>, std::string> command_arg_calling_window(
    const CommandCall& call) {
  if (!call.window) {
    return std::unexpected("command " + call.name + " was not called from a webview window");
  }
  // The call is const, yet the window can be changed through this reference, since a shared_ptr
  // does not pass its constness on to what it points to.
  return std::ref(*call.window);
}

std::expected<std::reference_wrapper<AppHandle>, std::string> command_arg_app_handle(
    const CommandCall& call) {
  if (!call.app) return std::unexpected("command " + call.name + " has no application handle");
  return std::ref(*call.app);
}

}  // namespace shell
