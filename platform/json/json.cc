#include "platform/json/json.h"

#include "platform/json/json_reader.h"

namespace platform {
namespace {

// The parser skips a leading byte-order mark and takes a NUL byte for the end
// of its input, so that "{}\0x" would pass. Neither is JSON: a NUL inside a
// string must be escaped, and outside one it is no white space.
bool only_json_bytes(std::string_view text) {
  return !text.starts_with("\xEF\xBB\xBF") && text.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<Json> json_parse(std::string_view text) {
  if (!only_json_bytes(text)) return std::nullopt;
  return json_read(text);
}

bool json_sax_parse(std::string_view text, Json::json_sax_t* events) {
  if (!only_json_bytes(text)) return false;
  return Json::sax_parse(text, events, Json::input_format_t::json, /*strict=*/true);
}

std::string json_write(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json* json_member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const std::string* json_string(const Json& object, std::string_view key) {
  const Json* member = json_member(object, key);
  if (member == nullptr || !member->is_string()) return nullptr;
  return member->get_ptr<const std::string*>();
}

std::optional<bool> json_bool(const Json& object, std::string_view key) {
  const Json* member = json_member(object, key);
  if (member == nullptr || !member->is_boolean()) return std::nullopt;
  return member->get<bool>();
}

std::optional<double> json_number(const Json& object, std::string_view key) {
  const Json* member = json_member(object, key);
  if (member == nullptr || !member->is_number()) return std::nullopt;
  return member->get<double>();
}

std::optional<int64_t> json_int64(const Json& object, std::string_view key) {
  const Json* member = json_member(object, key);
  if (member == nullptr) return std::nullopt;
  if (member->is_number_unsigned()) {
    auto value = member->get<uint64_t>();
    if (value > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(value);
  }
  if (member->is_number_integer()) return member->get<int64_t>();
  return std::nullopt;
}

}  // namespace platform
