#include "platform/json/json_reader.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/utf8.h"

namespace platform {
namespace {

using Json = nlohmann::json;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A byte that stands for itself inside a string: printable ASCII other
// than the quote and the backslash (DEL included, as the library has it).
bool is_plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// Eight bytes at a time over the plain part of a string.
bool all_plain(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHigh = 0x8080808080808080;
  if ((word & kHigh) != 0) return false;
  const auto has_zero = [](uint64_t x) { return ((x - kOnes) & ~x & kHigh) != 0; };
  const bool control = ((word - kOnes * 0x20) & ~word & kHigh) != 0;
  return !control && !has_zero(word ^ (kOnes * '"')) && !has_zero(word ^ (kOnes * '\\'));
}

const char* skip_plain(const char* p, const char* end) {
  while (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (!all_plain(word)) break;
    p += 8;
  }
  while (p < end && is_plain(static_cast<unsigned char>(*p))) ++p;
  return p;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  std::optional<Json> read_document() {
    Json root;
    // The arrays and objects still open, innermost last. Each is the last
    // value added to the one before it, so no later addition moves it.
    std::vector<Json*> open;
    Json* slot = &root;
    while (true) {
      skip_space();
      if (p_ == end_) return std::nullopt;
      const char c = *p_;
      if (c == '{' || c == '[') {
        ++p_;
        *slot = c == '{' ? Json::object() : Json::array();
        skip_space();
        if (p_ != end_ && *p_ == (c == '{' ? '}' : ']')) {
          ++p_;
        } else {
          open.push_back(slot);
          slot = next_slot(*slot);
          if (slot == nullptr) return std::nullopt;
          continue;
        }
      } else if (!read_scalar(*slot)) {
        return std::nullopt;
      }
      // A value is complete: close what ends here, then find the next slot.
      while (true) {
        skip_space();
        if (open.empty()) {
          if (p_ != end_) return std::nullopt;
          return root;
        }
        if (p_ == end_) return std::nullopt;
        Json& container = *open.back();
        if (*p_ == ',') {
          ++p_;
          slot = next_slot(container);
          if (slot == nullptr) return std::nullopt;
          break;
        }
        if (*p_ != (container.is_object() ? '}' : ']')) return std::nullopt;
        ++p_;
        open.pop_back();
      }
    }
  }

 private:
  void skip_space() {
    while (p_ != end_ && is_space(*p_)) ++p_;
  }

  // Where the next value of `container` goes; for an object, after its key.
  // A repeated key's later value replaces the earlier one.
  Json* next_slot(Json& container) {
    if (container.is_array()) {
      auto& array = container.get_ref<Json::array_t&>();
      return &array.emplace_back();
    }
    skip_space();
    if (p_ == end_ || *p_ != '"' || !read_string(key_)) return nullptr;
    skip_space();
    if (p_ == end_ || *p_ != ':') return nullptr;
    ++p_;
    return &container.get_ref<Json::object_t&>()[key_];
  }

  bool read_scalar(Json& out) {
    switch (*p_) {
      case '"': {
        std::string text;
        if (!read_string(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        return read_literal("true", out, Json(true));
      case 'f':
        return read_literal("false", out, Json(false));
      case 'n':
        return read_literal("null", out, Json(nullptr));
      default:
        return read_number(out);
    }
  }

  bool read_literal(std::string_view word, Json& out, Json value) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(p_, word.size()) != word) {
      return false;
    }
    p_ += word.size();
    out = std::move(value);
    return true;
  }

  // At the opening quote. A run of plain bytes is copied in one piece.
  bool read_string(std::string& out) {
    out.clear();
    ++p_;
    const char* run = p_;
    while (true) {
      p_ = skip_plain(p_, end_);
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c == '\\') {
        out.append(run, p_);
        ++p_;
        if (!read_escape(out)) return false;
        run = p_;
        continue;
      }
      if (c < 0x80) return false;  // a control character
      const std::optional<Utf8Char> character =
          first_utf8_char(std::string_view(p_, static_cast<size_t>(end_ - p_)));
      if (!character) return false;
      p_ += character->length;
    }
  }

  bool read_hex4(uint32_t& value) {
    if (end_ - p_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      uint32_t digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
      value = value << 4 | digit;
    }
    return true;
  }

  // After the backslash. A surrogate must come as a high and low pair.
  bool read_escape(std::string& out) {
    if (p_ == end_) return false;
    switch (*p_++) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    uint32_t code_point;
    if (!read_hex4(code_point)) return false;
    if (code_point >= 0xDC00 && code_point <= 0xDFFF) return false;
    if (code_point >= 0xD800 && code_point <= 0xDBFF) {
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      uint32_t low;
      if (!read_hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, static_cast<char32_t>(code_point));
    return true;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, converted as the library
  // does: an integer that fits 64 bits keeps its sign's type, anything else
  // is a double, and a double that overflows is refused.
  bool read_number(Json& out) {
    const char* start = p_;
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !is_digit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && is_digit(*p_)) ++p_;
    }
    bool integer = true;
    const char* point = nullptr;
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      point = p_++;
      if (p_ == end_ || !is_digit(*p_)) return false;
      while (p_ != end_ && is_digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !is_digit(*p_)) return false;
      while (p_ != end_ && is_digit(*p_)) ++p_;
    }
    number_.assign(start, p_);
    if (integer) {
      char* stop = nullptr;
      errno = 0;
      if (negative) {
        const long long value = std::strtoll(number_.c_str(), &stop, 10);
        if (errno == 0) {
          out = static_cast<Json::number_integer_t>(value);
          return true;
        }
      } else {
        const unsigned long long value = std::strtoull(number_.c_str(), &stop, 10);
        if (errno == 0) {
          out = static_cast<Json::number_unsigned_t>(value);
          return true;
        }
      }
    }
    // strtod reads the decimal point of the current locale.
    if (point != nullptr) number_[static_cast<std::size_t>(point - start)] = decimal_point();
    const double value = std::strtod(number_.c_str(), nullptr);
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
  }

  static char decimal_point() {
    const std::lconv* conv = std::localeconv();
    return conv != nullptr && conv->decimal_point != nullptr && conv->decimal_point[0] != '\0'
               ? conv->decimal_point[0]
               : '.';
  }

  const char* p_;
  const char* end_;
  std::string key_;     // reused for every member name
  std::string number_;  // the current number's text, for the C conversions
};

}  // namespace

std::optional<Json> json_read(std::string_view text) { return Reader(text).read_document(); }

}  // namespace platform
