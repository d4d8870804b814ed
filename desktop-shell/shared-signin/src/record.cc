/*
 * Checks, writes and reads the text of the shared record. parse_shared_record runs the SAX parser
 * over a RecordReader, which fills a record event by event and stops at the first broken rule;
 * finish then tells whether the record was complete, and the value rules are applied last. The
 * same user id and token rules guard SharedRecord::create, while record_to_json writes its input
 * unchecked.
 */
#include "desktop-shell/shared-signin/src/record.h"

#include <limits>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace shared_signin {
namespace {

bool is_ascii_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The order is fixed: the first four values serve as indexes into seen_ and as positions in the
// array form, so element 0 is V and element 3 is UpdatedAt.
enum class Field : uint8_t { V, UserId, RefreshToken, UpdatedAt, Skipped };

// Feeds the parser's events into a record. The DOM parser would keep the last
// of two duplicate keys and turn 2^64 into a float without a word, so the
// reader watches every event itself.
class RecordReader final : public platform::Json::json_sax_t {
 public:
  // Hands the record over, so it may be called once, after parsing. updated_at may be absent in
  // both forms; the other three fields may not.
  std::optional<SharedRecord> finish() && {
    if (failed_ || !closed_) return std::nullopt;
    if (as_array_) {
      // The counter also runs past the fourth element, so an array of five is refused here and not
      // cut to four.
      if (next_element_ < 3 || next_element_ > 4) return std::nullopt;
    } else if (!seen_[0] || !seen_[1] || !seen_[2]) {
      return std::nullopt;
    }
    return std::move(record_);
  }

  bool null() override { return scalar_failure(); }
  bool boolean(bool) override { return scalar_failure(); }
  // The parser reports negative numbers here and others through number_unsigned; a non-negative
  // value is passed on in the same way all the same.
  bool number_integer(number_integer_t value) override {
    if (value >= 0) return integer(false, 0, static_cast<uint64_t>(value));
    return integer(true, value, 0);
  }
  bool number_unsigned(number_unsigned_t value) override { return integer(false, 0, value); }
  // Integers too large for 64 bits arrive here as well, so an updated_at of 2^64 is refused, not
  // rounded.
  bool number_float(number_float_t, const string_t&) override { return scalar_failure(); }
  bool binary(binary_t&) override { return fail(); }

  bool string(string_t& value) override {
    if (depth_ == 0) return fail();
    if (skipping()) return true;
    Field field = take_field();
    // Must follow take_field, which reads the position before it moves on.
    count_element();
    if (field == Field::Skipped) return true;
    if (field == Field::UserId) {
      record_.user_id = std::move(value);
    } else if (field == Field::RefreshToken) {
      record_.refresh_token = std::move(value);
    } else {
      return fail();
    }
    return true;
  }

  bool start_object(std::size_t) override { return open(/*array=*/false); }
  bool start_array(std::size_t) override { return open(/*array=*/true); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  // Only keys of the record's own object count. In {"x":{"v":2}} the inner "v" arrives at depth 2
  // and is ignored.
  bool key(string_t& name) override {
    if (skipping()) return true;
    static constexpr std::pair<std::string_view, Field> kKeys[] = {
        {"v", Field::V},
        {"user_id", Field::UserId},
        {"refresh_token", Field::RefreshToken},
        {"updated_at", Field::UpdatedAt}};
    // An unknown key leaves this as it is, so its value will be skipped.
    pending_ = Field::Skipped;
    for (const auto& [text, field] : kKeys) {
      if (name != text) continue;
      auto index = static_cast<size_t>(field);
      // A repeated known key fails even when both values are equal.
      if (seen_[index]) return fail();
      seen_[index] = true;
      pending_ = field;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return fail();
  }

 private:
  // Returning false makes the parser stop; the flag makes finish refuse the record too.
  bool fail() {
    failed_ = true;
    return false;
  }

  // Inside a skipped member's value, or below the record's own level.
  bool skipping() const { return depth_ > 1; }

  // The field that the value now arriving fills.
  Field take_field() {
    // Taking the pending field also clears it, so one key serves one value.
    if (!as_array_) return std::exchange(pending_, Field::Skipped);
    if (next_element_ >= 4) return Field::Skipped;  // counted, and refused at the end
    return static_cast<Field>(next_element_);
  }

  void count_element() {
    if (as_array_ && depth_ == 1) ++next_element_;
  }

  // For null, booleans and floats, which no known field accepts: they fail in a known place and
  // are passed over in an unknown member.
  bool scalar_failure() {
    if (depth_ == 0) return fail();  // a bare scalar is no record
    if (skipping()) return true;
    bool known = take_field() != Field::Skipped;
    count_element();
    return known ? fail() : true;
  }

  // Only one of the two values counts: signed_value when negative is true, unsigned_value
  // otherwise.
  bool integer(bool negative, int64_t signed_value, uint64_t unsigned_value) {
    if (depth_ == 0) return fail();
    if (skipping()) return true;
    Field field = take_field();
    count_element();
    switch (field) {
      case Field::V:
        // Checked before narrowing, or 257 would become 1 and pass for the valid version.
        if (negative || unsigned_value > 255) return fail();
        record_.v = static_cast<uint8_t>(unsigned_value);
        return true;
      case Field::UpdatedAt:
        if (negative) {
          record_.updated_at = signed_value;
        } else {
          // 9223372036854775807 is accepted; one more would not fit int64_t and fails.
          if (unsigned_value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return fail();
          }
          record_.updated_at = static_cast<int64_t>(unsigned_value);
        }
        return true;
      case Field::Skipped:
        return true;
      default:
        return fail();  // a number where a text belongs
    }
  }

  // The outermost bracket decides between object and array form. Any container deeper down is
  // allowed only as the value of an unknown member.
  bool open(bool array) {
    if (depth_ == 0) {
      as_array_ = array;
      depth_ = 1;
      return true;
    }
    if (depth_ == 1) {
      bool known = take_field() != Field::Skipped;
      count_element();
      if (known) return fail();
    }
    // At depth 2 and below the events are skipped. For {"a":{"b":[1]}} the depth goes 1, 2, 3 and
    // back down to 0, where close marks the end.
    ++depth_;
    return true;
  }

  bool close() {
    if (--depth_ == 0) closed_ = true;
    return true;
  }

  // v starts at 0 and not at the struct's default of 1, so a valid version can come only from the
  // text.
  SharedRecord record_{.v = 0};
  // Used by the object form only; the array form relies on next_element_.
  bool seen_[4] = {};
  Field pending_ = Field::Skipped;
  bool as_array_ = false;
  size_t next_element_ = 0;
  size_t depth_ = 0;
  bool closed_ = false;
  bool failed_ = false;
};

// Writing the text as a JSON value adds the quotes and the escapes.
void append_json_string(std::string& out, std::string_view text) {
  out += platform::json_write(platform::Json(std::string(text)));
}

}  // namespace

bool user_id_ok(std::string_view user_id) {
  if (user_id.empty() || user_id.size() > 64) return false;
  for (char c : user_id) {
    if (!is_ascii_alnum(c) && c != '-' && c != '_') return false;
  }
  return true;
}

bool token_charset_ok(std::string_view text) {
  for (char c : text) {
    if (is_ascii_alnum(c)) continue;
    // A character outside this list, spaces and quotes included, makes the whole text fail.
    if (std::string_view("+-./=_~").find(c) == std::string_view::npos) return false;
  }
  return true;
}

bool refresh_token_ok(std::string_view refresh_token) {
  return refresh_token.size() >= 16 && refresh_token.size() <= 4096 &&
         token_charset_ok(refresh_token);
}

std::optional<SharedRecord> SharedRecord::create(std::string_view user_id,
                                                 std::string_view refresh_token, int64_t now) {
  if (!user_id_ok(user_id) || !refresh_token_ok(refresh_token)) return std::nullopt;
  return SharedRecord{.v = 1,
                      .user_id = std::string(user_id),
                      .refresh_token = std::string(refresh_token),
                      .updated_at = now};
}

std::string record_to_json(const SharedRecord& record) {
  // Put together by hand because a Json object would sort its keys and place "refresh_token"
  // first. to_string promotes the uint8_t to int, so v is written as the digit 1 and not as a raw
  // byte.
  std::string out = "{\"v\":" + std::to_string(record.v) + ",\"user_id\":";
  append_json_string(out, record.user_id);
  out += ",\"refresh_token\":";
  append_json_string(out, record.refresh_token);
  out += ",\"updated_at\":" + std::to_string(record.updated_at) + "}";
  return out;
}

std::optional<SharedRecord> parse_shared_record(std::string_view text) {
  RecordReader reader;
  if (!platform::json_sax_parse(text, &reader)) return std::nullopt;
  auto record = std::move(reader).finish();
  // The reader lets any v from 0 to 255 through; versions other than 1 are turned away here, as
  // are texts that create would refuse.
  if (!record || record->v != 1 || !user_id_ok(record->user_id) ||
      !refresh_token_ok(record->refresh_token)) {
    return std::nullopt;
  }
  return record;
}

}  // namespace shared_signin
