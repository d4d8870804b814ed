// The one way the shell reads and writes JSON: nlohmann-json values, read by
// our own reader (json_reader.h) or the library's SAX parser and written by
// the library, without exceptions, every value's type checked before it is
// taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::json;

// Parses a whole JSON text; anything malformed, text after the value, a
// leading byte-order mark or a NUL byte anywhere gives nullopt.
[[nodiscard]] std::optional<Json> json_parse(std::string_view text);

// The same rules for a reader that takes the parser's events itself: false
// when the text breaks them or `events` stopped the parse.
[[nodiscard]] bool json_sax_parse(std::string_view text, Json::json_sax_t* events);

// Compact text. Invalid UTF-8 in strings is replaced rather than thrown on.
[[nodiscard]] std::string json_write(const Json& value);

// Member lookups that answer nullptr / nullopt when the member is absent or
// of another type. `object` need not be an object.
[[nodiscard]] const Json* json_member(const Json& object, std::string_view key);
[[nodiscard]] const std::string* json_string(const Json& object, std::string_view key);
[[nodiscard]] std::optional<bool> json_bool(const Json& object, std::string_view key);
[[nodiscard]] std::optional<double> json_number(const Json& object, std::string_view key);
[[nodiscard]] std::optional<int64_t> json_int64(const Json& object, std::string_view key);

}  // namespace platform
