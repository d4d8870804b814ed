// The sign-in record that all of the maker's desktop shells of one user share,
// and its JSON text. Every shell must read and write exactly this form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/clock.h"

namespace shared_signin {

struct SharedRecord {
  uint8_t v = 1;
  std::string user_id{};
  std::string refresh_token{};
  int64_t updated_at = 0;  // Unix ms at which it was built; 0 when the stored text has none

  // A record with v 1 stamped `now`, or nullopt when the texts break a record
  // rule. The texts are taken exactly as passed: nothing is trimmed.
  [[nodiscard]] static std::optional<SharedRecord> create(std::string_view user_id,
                                                          std::string_view refresh_token,
                                                          int64_t now = platform::now_unix_ms());

  friend bool operator==(const SharedRecord&, const SharedRecord&) = default;
};

// 1 to 64 bytes of ASCII letters, digits, "-" and "_".
[[nodiscard]] bool user_id_ok(std::string_view user_id);
// Every byte an ASCII letter, digit or one of "+-./=_~"; an empty text passes.
[[nodiscard]] bool token_charset_ok(std::string_view text);
// 16 to 4096 bytes that pass token_charset_ok.
[[nodiscard]] bool refresh_token_ok(std::string_view refresh_token);

// Compact JSON with the members "v", "user_id", "refresh_token", "updated_at"
// in this order.
[[nodiscard]] std::string record_to_json(const SharedRecord& record);

// The strict reader of a stored text: an object (members in any order, other
// members skipped, the four known ones at most once) or an array of three or
// four elements, then the record rules, v 1 included. nullopt means "no
// record".
[[nodiscard]] std::optional<SharedRecord> parse_shared_record(std::string_view text);

}  // namespace shared_signin
