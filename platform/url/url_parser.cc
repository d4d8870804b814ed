// https://url.spec.whatwg.org/#concept-basic-url-parser, without a state
// override: the shell parses whole addresses and never sets components.
//
// The states that only collect code points (scheme, authority with host and
// port, file host, path segments, opaque path, query, fragment) take their
// whole run of input in one step and write it straight into the record.
// They decide what running them code point by code point decides; the
// machine only goes round once per component instead of once per byte, and
// nothing is collected in a buffer first, which is most of a parse's cost.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text/utf8.h"
#include "platform/url/host_parser.h"
#include "platform/url/percent_encoding.h"
#include "platform/url/scheme.h"
#include "platform/url/url.h"

namespace platform {
namespace {

using url_detail::EncodeSet;

enum class State : uint8_t {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,  // also the host and port states, over the whole authority at once
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

constexpr int kEof = -1;

bool is_ascii_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
// https://url.spec.whatwg.org/#scheme-state: what may follow the first letter.
bool is_scheme_code_point(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return is_ascii_alpha(byte) || is_ascii_digit(byte) || c == '+' || c == '-' || c == '.';
}
char ascii_lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }
bool equals_ignore_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// https://url.spec.whatwg.org/#windows-drive-letter
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || s[1] == '|');
}
// https://url.spec.whatwg.org/#normalized-windows-drive-letter
bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}
// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char third = s[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}
// https://url.spec.whatwg.org/#single-dot-path-segment
bool is_single_dot_segment(std::string_view s) { return s == "." || equals_ignore_case(s, "%2e"); }
// https://url.spec.whatwg.org/#double-dot-path-segment
bool is_double_dot_segment(std::string_view s) {
  return s == ".." || equals_ignore_case(s, ".%2e") || equals_ignore_case(s, "%2e.") ||
         equals_ignore_case(s, "%2e%2e");
}

// The path is kept in its serialised form, "/" before every segment, which
// is unambiguous because a segment never holds a "/".
std::string_view first_path_segment(std::string_view path) {
  if (path.empty()) return {};
  const size_t end = path.find('/', 1);
  return path.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
}

// https://url.spec.whatwg.org/#shorten-a-urls-path
void shorten_path(Url& url) {
  // A lone drive letter ("/C:") stays; checked on the first three bytes so
  // that a run of ".." segments costs no more than the path is long.
  const std::string_view path = url.path;
  if (url.scheme == "file" && path.size() == 3 &&
      is_normalized_windows_drive_letter(path.substr(1))) {
    return;
  }
  const size_t last = url.path.rfind('/');
  if (last != std::string::npos) url.path.resize(last);
}

void append_segment(Url& url, std::string_view segment) {
  url.path.push_back('/');
  url.path.append(segment);
}

// What the preprocessing has to change: looked up once per byte.
enum InputByte : uint8_t { kNonAscii = 1, kTabOrNewline = 2 };
constexpr std::array<uint8_t, 256> kInputBytes = [] {
  std::array<uint8_t, 256> table{};
  table['\t'] = table['\n'] = table['\r'] = kTabOrNewline;
  for (int c = 0x80; c <= 0xFF; ++c) table[c] = kNonAscii;
  return table;
}();

// Whether one of the eight bytes of `word` is above 0x7F or below 0x0E, the
// range that holds tab, line feed and carriage return. A byte below 0x0E
// borrows into its top bit when 0x0E is subtracted from it, and only then
// does that bit come out set while it is clear in the byte itself.
bool has_byte_above_7f_or_below_0e(uint64_t word) {
  constexpr uint64_t kEachByte = 0x0101010101010101;
  constexpr uint64_t kTopBits = 0x8080808080808080;
  return ((word | ((word - kEachByte * 0x0E) & ~word)) & kTopBits) != 0;
}

// The standard's input is a string of code points with leading and trailing
// C0 controls and spaces removed, and every tab and newline dropped. Most
// addresses need nothing but the trim, so that is a view into `raw`;
// `storage` holds the text only where bytes have to change.
std::string_view preprocess(std::string_view raw, std::string& storage) {
  size_t begin = 0;
  size_t end = raw.size();
  while (begin < end && static_cast<unsigned char>(raw[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(raw[end - 1]) <= 0x20) --end;
  raw = raw.substr(begin, end - begin);

  // Eight bytes at a time up to the first that may need work, then byte by
  // byte.
  size_t i = 0;
  for (; i + sizeof(uint64_t) <= raw.size(); i += sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, raw.data() + i, sizeof word);
    if (has_byte_above_7f_or_below_0e(word)) break;
  }
  uint8_t seen = 0;
  for (; i < raw.size(); ++i) seen |= kInputBytes[static_cast<unsigned char>(raw[i])];
  // Trimming first is the same: no malformed sequence holds a byte below 0x80.
  if ((seen & kNonAscii) != 0 && !platform::is_valid_utf8(raw)) {
    storage = platform::utf8_replace_invalid(raw);
    raw = storage;
  }
  if ((seen & kTabOrNewline) != 0) {
    std::string kept;
    kept.reserve(raw.size());
    for (const char c : raw) {
      if (kInputBytes[static_cast<unsigned char>(c)] != kTabOrNewline) kept.push_back(c);
    }
    storage = std::move(kept);
    raw = storage;
  }
  return raw;
}

// The code points that end a run, one bit each, so that a run is found with
// one table look-up per byte.
enum Delimiter : uint8_t {
  kSlash = 1,
  kBackslash = 2,
  kQuestionMark = 4,
  kNumberSign = 8,
};
constexpr std::array<uint8_t, 256> kDelimiters = [] {
  std::array<uint8_t, 256> table{};
  table['/'] = kSlash;
  table['\\'] = kBackslash;
  table['?'] = kQuestionMark;
  table['#'] = kNumberSign;
  return table;
}();

class Parser {
 public:
  // Writes into `url`, which starts out empty, so that the record is built
  // where the caller keeps it and not moved there afterwards.
  Parser(std::string_view input, const Url* base, Url& url)
      : input_(input), base_(base), url_(url) {}

  std::optional<UrlError> run() {
    const auto length = static_cast<ptrdiff_t>(input_.size());
    for (;;) {
      const int c = pointer_ < length ? static_cast<unsigned char>(input_[pointer_]) : kEof;
      if (auto error = step(c)) return error;
      if (pointer_ >= length) return std::nullopt;
      ++pointer_;
    }
  }

 private:
  // One run of the state machine on the code point `c` at `pointer_`.
  std::optional<UrlError> step(int c) {
    switch (state_) {
      case State::SchemeStart:
        scheme_start(c);
        return std::nullopt;
      case State::Scheme:
        scheme();
        return std::nullopt;
      case State::NoScheme:
        return no_scheme(c);
      // https://url.spec.whatwg.org/#special-relative-or-authority-state
      case State::SpecialRelativeOrAuthority:
        if (c == '/' && remaining_starts_with('/')) {
          state_ = State::SpecialAuthorityIgnoreSlashes;
          ++pointer_;
        } else {
          state_ = State::Relative;
          --pointer_;
        }
        return std::nullopt;
      // https://url.spec.whatwg.org/#path-or-authority-state
      case State::PathOrAuthority:
        if (c == '/') {
          state_ = State::Authority;
        } else {
          state_ = State::Path;
          --pointer_;
        }
        return std::nullopt;
      case State::Relative:
        relative(c);
        return std::nullopt;
      case State::RelativeSlash:
        relative_slash(c);
        return std::nullopt;
      // https://url.spec.whatwg.org/#special-authority-slashes-state
      case State::SpecialAuthoritySlashes:
        state_ = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && remaining_starts_with('/')) {
          ++pointer_;
        } else {
          --pointer_;
        }
        return std::nullopt;
      // https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state_ = State::Authority;
          --pointer_;
        }
        return std::nullopt;
      case State::Authority:
        return authority();
      case State::File:
        file(c);
        return std::nullopt;
      case State::FileSlash:
        file_slash(c);
        return std::nullopt;
      case State::FileHost:
        return file_host();
      case State::PathStart:
        path_start(c);
        return std::nullopt;
      case State::Path:
        path();
        return std::nullopt;
      case State::OpaquePath:
        opaque_path(c);
        return std::nullopt;
      case State::Query:
        query(c);
        return std::nullopt;
      // https://url.spec.whatwg.org/#fragment-state
      case State::Fragment:
        if (c != kEof) encode_run(*url_.fragment, input_.size(), EncodeSet::Fragment);
        return std::nullopt;
    }
    return UrlError::Failure;
  }

  // https://url.spec.whatwg.org/#scheme-start-state
  void scheme_start(int c) {
    if (is_ascii_alpha(c)) {
      state_ = State::Scheme;
    } else {
      state_ = State::NoScheme;
      --pointer_;
    }
  }

  // https://url.spec.whatwg.org/#scheme-state, over the whole scheme: it
  // starts at the first code point, which the scheme start state took.
  void scheme() {
    size_t end = static_cast<size_t>(pointer_);
    while (end < input_.size() && is_scheme_code_point(input_[end])) ++end;
    if (end == input_.size() || input_[end] != ':') {
      // Not a scheme after all: read the whole input again as relative.
      state_ = State::NoScheme;
      pointer_ = -1;
      return;
    }
    url_.scheme.assign(input_.substr(0, end));
    for (char& c : url_.scheme) c = ascii_lower(static_cast<unsigned char>(c));
    pointer_ = static_cast<ptrdiff_t>(end);
    special_ = url_detail::is_special_scheme(url_.scheme);
    if (url_.scheme == "file") {
      state_ = State::File;
    } else if (special_ && base_ != nullptr && base_->scheme == url_.scheme) {
      state_ = State::SpecialRelativeOrAuthority;
    } else if (special_) {
      state_ = State::SpecialAuthoritySlashes;
    } else if (remaining_starts_with('/')) {
      state_ = State::PathOrAuthority;
      ++pointer_;
    } else {
      url_.has_opaque_path = true;
      url_.path.clear();
      state_ = State::OpaquePath;
    }
  }

  // https://url.spec.whatwg.org/#no-scheme-state
  std::optional<UrlError> no_scheme(int c) {
    if (base_ == nullptr || (base_->has_opaque_path && c != '#')) {
      return UrlError::MissingSchemeNonRelativeUrl;
    }
    if (base_->has_opaque_path && c == '#') {
      url_.scheme = base_->scheme;
      special_ = url_detail::is_special_scheme(url_.scheme);
      url_.path = base_->path;
      url_.has_opaque_path = true;
      url_.query = base_->query;
      url_.fragment.emplace();
      state_ = State::Fragment;
      return std::nullopt;
    }
    state_ = base_->scheme != "file" ? State::Relative : State::File;
    --pointer_;
    return std::nullopt;
  }

  // https://url.spec.whatwg.org/#relative-state
  void relative(int c) {
    url_.scheme = base_->scheme;
    special_ = url_detail::is_special_scheme(url_.scheme);
    if (c == '/' || (special_ && c == '\\')) {
      state_ = State::RelativeSlash;
      return;
    }
    copy_authority_from_base();
    url_.path = base_->path;
    url_.query = base_->query;
    if (!start_query_or_fragment(c) && c != kEof) {
      url_.query.reset();
      shorten_path(url_);
      state_ = State::Path;
      --pointer_;
    }
  }

  // https://url.spec.whatwg.org/#relative-slash-state
  void relative_slash(int c) {
    if (special_ && (c == '/' || c == '\\')) {
      state_ = State::SpecialAuthorityIgnoreSlashes;
    } else if (c == '/') {
      state_ = State::Authority;
    } else {
      copy_authority_from_base();
      state_ = State::Path;
      --pointer_;
    }
  }

  // https://url.spec.whatwg.org/#authority-state, over the whole authority.
  // Each "@" makes all before it user information (an earlier "@" is
  // kept as "%40"), so the last one splits it, and the first ":" before
  // that splits the user name from the password.
  std::optional<UrlError> authority() {
    const auto begin = static_cast<size_t>(pointer_);
    const size_t end = find_delimiter(begin, special_ ? kAuthorityEndSpecial : kAuthorityEnd);
    const std::string_view text = input_.substr(begin, end - begin);
    // Found forwards first: most authorities hold no "@" at all.
    const size_t at =
        text.find('@') == std::string_view::npos ? std::string_view::npos : text.rfind('@');
    if (at == std::string_view::npos) return host(begin, end);
    const std::string_view userinfo = text.substr(0, at);
    const size_t colon = userinfo.find(':');
    url_detail::utf8_percent_encode_append(url_.username, userinfo.substr(0, colon),
                                           EncodeSet::Userinfo);
    if (colon != std::string_view::npos) {
      url_detail::utf8_percent_encode_append(url_.password, userinfo.substr(colon + 1),
                                             EncodeSet::Userinfo);
    }
    if (at + 1 == text.size()) return UrlError::InvalidCredentials;
    return host(begin + at + 1, end);
  }

  // https://url.spec.whatwg.org/#host-state, over the host and the port
  // after it: the port starts at the first ":" outside brackets.
  std::optional<UrlError> host(size_t begin, size_t end) {
    const std::string_view text = input_.substr(begin, end - begin);
    size_t host_end = begin + std::min(text.find(':'), text.size());
    if (text.substr(0, host_end - begin).find('[') != std::string_view::npos) {
      // A ":" inside brackets is part of an IPv6 address.
      bool inside_brackets = false;
      for (host_end = begin; host_end < end; ++host_end) {
        const char c = input_[host_end];
        if (c == ':' && !inside_brackets) break;
        if (c == '[') inside_brackets = true;
        if (c == ']') inside_brackets = false;
      }
    }
    const bool has_port = host_end < end;
    if (begin == host_end && (has_port || special_)) return UrlError::HostMissing;
    auto parsed = url_detail::parse_host(input_.substr(begin, host_end - begin), !special_);
    if (!parsed) return parsed.error();
    url_.host = std::move(*parsed);
    if (has_port) {
      if (auto error = port(input_.substr(host_end + 1, end - host_end - 1))) return error;
    }
    state_ = State::PathStart;
    pointer_ = static_cast<ptrdiff_t>(end) - 1;
    return std::nullopt;
  }

  // https://url.spec.whatwg.org/#port-state, over the whole port.
  std::optional<UrlError> port(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    uint32_t value = 0;
    for (const char digit : digits) {
      if (!is_ascii_digit(static_cast<unsigned char>(digit))) return UrlError::InvalidPort;
      value = value * 10 + static_cast<uint32_t>(digit - '0');
      if (value > 0xFFFF) return UrlError::InvalidPort;
    }
    const auto port_number = static_cast<uint16_t>(value);
    if (url_detail::default_port(url_.scheme) == port_number) {
      url_.port.reset();
    } else {
      url_.port = port_number;
    }
    return std::nullopt;
  }

  // https://url.spec.whatwg.org/#file-state
  void file(int c) {
    url_.scheme = "file";
    special_ = true;
    url_.host.emplace();
    if (c == '/' || c == '\\') {
      state_ = State::FileSlash;
      return;
    }
    if (base_ != nullptr && base_->scheme == "file") {
      url_.host = base_->host;
      url_.path = base_->path;
      url_.query = base_->query;
      if (!start_query_or_fragment(c) && c != kEof) {
        url_.query.reset();
        if (!starts_with_windows_drive_letter(remaining_from_pointer())) {
          shorten_path(url_);
        } else {
          url_.path.clear();
        }
        state_ = State::Path;
        --pointer_;
      }
      return;
    }
    state_ = State::Path;
    --pointer_;
  }

  // https://url.spec.whatwg.org/#file-slash-state
  void file_slash(int c) {
    if (c == '/' || c == '\\') {
      state_ = State::FileHost;
      return;
    }
    if (base_ != nullptr && base_->scheme == "file") {
      url_.host = base_->host;
      const std::string_view base_first = first_path_segment(base_->path);
      if (!starts_with_windows_drive_letter(remaining_from_pointer()) &&
          is_normalized_windows_drive_letter(base_first)) {
        append_segment(url_, base_first);
      }
    }
    state_ = State::Path;
    --pointer_;
  }

  // https://url.spec.whatwg.org/#file-host-state, over the whole host.
  std::optional<UrlError> file_host() {
    const auto begin = static_cast<size_t>(pointer_);
    const size_t end = find_delimiter(begin, kAuthorityEndSpecial);
    const std::string_view text = input_.substr(begin, end - begin);
    if (is_windows_drive_letter(text)) {
      // "file://C:/": the drive letter is the first path segment, not a
      // host; the path state reads it again from here.
      state_ = State::Path;
      --pointer_;
      return std::nullopt;
    }
    state_ = State::PathStart;
    pointer_ = static_cast<ptrdiff_t>(end) - 1;
    if (text.empty()) {
      url_.host.emplace();
      return std::nullopt;
    }
    auto parsed = url_detail::parse_host(text, false);
    if (!parsed) return parsed.error();
    if (*parsed == "localhost") parsed->clear();
    url_.host = std::move(*parsed);
    return std::nullopt;
  }

  // https://url.spec.whatwg.org/#path-start-state
  void path_start(int c) {
    if (special_) {
      state_ = State::Path;
      if (c != '/' && c != '\\') --pointer_;
    } else if (!start_query_or_fragment(c) && c != kEof) {
      state_ = State::Path;
      if (c != '/') --pointer_;
    }
  }

  // https://url.spec.whatwg.org/#path-state, over one whole segment and the
  // code point that ends it. The segment is encoded straight onto the path
  // and taken back off if it is a dot segment: encoding changes no byte of
  // "." or "%2e", so the encoded segment is a dot segment exactly when the
  // standard's buffer is.
  void path() {
    const auto begin = static_cast<size_t>(pointer_);
    const size_t end = find_delimiter(begin, special_ ? kPathEndSpecial : kPathEnd);
    const int c = end < input_.size() ? static_cast<unsigned char>(input_[end]) : kEof;
    const bool slash = c == '/' || (special_ && c == '\\');
    const size_t segment_start = url_.path.size();
    url_.path.push_back('/');
    url_detail::utf8_percent_encode_append(url_.path, input_.substr(begin, end - begin),
                                           EncodeSet::Path);
    const std::string_view segment = std::string_view(url_.path).substr(segment_start + 1);
    if (is_double_dot_segment(segment)) {
      url_.path.resize(segment_start);
      shorten_path(url_);
      if (!slash) append_segment(url_, "");
    } else if (is_single_dot_segment(segment)) {
      url_.path.resize(segment_start);
      if (!slash) append_segment(url_, "");
    } else if (segment_start == 0 && url_.scheme == "file" && is_windows_drive_letter(segment)) {
      url_.path[2] = ':';
    }
    pointer_ = static_cast<ptrdiff_t>(end);
    start_query_or_fragment(c);
  }

  // https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state, over the
  // whole path.
  void opaque_path(int c) {
    if (start_query_or_fragment(c) || c == kEof) return;
    const auto begin = static_cast<size_t>(pointer_);
    const size_t end = find_delimiter(begin, kQuestionMark | kNumberSign);
    url_detail::utf8_percent_encode_append(url_.path, input_.substr(begin, end - begin),
                                           EncodeSet::C0Control);
    if (end < input_.size() && input_[end - 1] == ' ') {
      // A space that ends the path is kept as "%20": without the query or
      // fragment after it, a plain space would end the address and be
      // trimmed by the next parse.
      url_.path.pop_back();
      url_.path.append("%20");
    }
    pointer_ = static_cast<ptrdiff_t>(end) - 1;
  }

  // https://url.spec.whatwg.org/#query-state
  void query(int c) {
    if (c != kEof && c != '#') {
      encode_run(*url_.query, input_.find('#', static_cast<size_t>(pointer_)),
                 special_ ? EncodeSet::SpecialQuery : EncodeSet::Query);
      return;
    }
    if (c == '#') {
      url_.fragment.emplace();
      state_ = State::Fragment;
    }
  }

  // Runs the current state over every code point up to `end` (npos: the
  // end of the input) at once, where each of them would only be
  // percent-encoded and appended; the machine goes on at `end`.
  void encode_run(std::string& out, size_t end, EncodeSet set) {
    if (end == std::string_view::npos) end = input_.size();
    const auto begin = static_cast<size_t>(pointer_);
    out.reserve(out.size() + (end - begin));
    url_detail::utf8_percent_encode_append(out, input_.substr(begin, end - begin), set);
    pointer_ = static_cast<ptrdiff_t>(end) - 1;
  }

  // "?" and "#" start the query and the fragment from many states alike.
  bool start_query_or_fragment(int c) {
    if (c == '?') {
      url_.query.emplace();
      state_ = State::Query;
      return true;
    }
    if (c == '#') {
      url_.fragment.emplace();
      state_ = State::Fragment;
      return true;
    }
    return false;
  }

  void copy_authority_from_base() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
  }

  // The authority, a host and a path segment end at the same code points,
  // a backslash only in special URLs.
  static constexpr uint8_t kPathEnd = kSlash | kQuestionMark | kNumberSign;
  static constexpr uint8_t kPathEndSpecial = kPathEnd | kBackslash;
  static constexpr uint8_t kAuthorityEnd = kPathEnd;
  static constexpr uint8_t kAuthorityEndSpecial = kPathEndSpecial;

  // The position of the first of `delimiters` from `begin` on, or the end
  // of the input.
  size_t find_delimiter(size_t begin, uint8_t delimiters) const {
    size_t i = begin;
    while (i < input_.size() &&
           (kDelimiters[static_cast<unsigned char>(input_[i])] & delimiters) == 0) {
      ++i;
    }
    return i;
  }

  // "remaining" is the input after the current code point.
  bool remaining_starts_with(char c) const {
    const auto next = static_cast<size_t>(pointer_ + 1);
    return next < input_.size() && input_[next] == c;
  }
  std::string_view remaining_from_pointer() const {
    return input_.substr(static_cast<size_t>(pointer_));
  }

  std::string_view input_;
  const Url* base_;
  Url& url_;
  State state_ = State::SchemeStart;
  ptrdiff_t pointer_ = 0;
  bool special_ = false;
};

}  // namespace

std::expected<Url, UrlError> url_parse(std::string_view input, const Url* base) {
  std::string storage;
  const std::string_view prepared = preprocess(input, storage);
  std::expected<Url, UrlError> result;
  if (auto error = Parser(prepared, base, *result).run()) result = std::unexpected(*error);
  return result;
}

}  // namespace platform
