// https://url.spec.whatwg.org/#concept-basic-url-parser, without a state
// override: the shell parses whole addresses and never sets components.
#include <cstddef>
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
  Authority,
  Host,
  Port,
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

// The standard's input is a string of code points with leading and trailing
// C0 controls and spaces removed, and every tab and newline dropped.
std::string preprocess(std::string_view raw) {
  std::string utf8;
  if (!platform::is_valid_utf8(raw)) {
    utf8 = platform::utf8_replace_invalid(raw);
    raw = utf8;
  }
  size_t begin = 0;
  size_t end = raw.size();
  while (begin < end && static_cast<unsigned char>(raw[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(raw[end - 1]) <= 0x20) --end;
  std::string out;
  out.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    const char c = raw[i];
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

class Parser {
 public:
  Parser(std::string_view input, const Url* base) : input_(input), base_(base) {}

  std::expected<Url, UrlError> run() {
    const auto length = static_cast<ptrdiff_t>(input_.size());
    for (;;) {
      const int c = pointer_ < length ? static_cast<unsigned char>(input_[pointer_]) : kEof;
      if (auto error = step(c)) return std::unexpected(*error);
      if (pointer_ >= length) break;
      ++pointer_;
    }
    return std::move(url_);
  }

 private:
  // One run of the state machine on the code point `c` at `pointer_`.
  std::optional<UrlError> step(int c) {
    switch (state_) {
      case State::SchemeStart:
        return scheme_start(c);
      case State::Scheme:
        return scheme(c);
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
        return authority(c);
      case State::Host:
        return host(c);
      case State::Port:
        return port(c);
      case State::File:
        file(c);
        return std::nullopt;
      case State::FileSlash:
        file_slash(c);
        return std::nullopt;
      case State::FileHost:
        return file_host(c);
      case State::PathStart:
        path_start(c);
        return std::nullopt;
      case State::Path:
        path(c);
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
  std::optional<UrlError> scheme_start(int c) {
    if (is_ascii_alpha(c)) {
      buffer_.push_back(ascii_lower(c));
      state_ = State::Scheme;
    } else {
      state_ = State::NoScheme;
      --pointer_;
    }
    return std::nullopt;
  }

  // https://url.spec.whatwg.org/#scheme-state
  std::optional<UrlError> scheme(int c) {
    if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
      buffer_.push_back(ascii_lower(c));
      return std::nullopt;
    }
    if (c != ':') {
      // Not a scheme after all: read the whole input again as relative.
      buffer_.clear();
      state_ = State::NoScheme;
      pointer_ = -1;
      return std::nullopt;
    }
    url_.scheme = std::move(buffer_);
    buffer_.clear();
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
    return std::nullopt;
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

  // https://url.spec.whatwg.org/#authority-state
  std::optional<UrlError> authority(int c) {
    if (c == '@') {
      if (at_sign_seen_) buffer_.insert(0, "%40");
      at_sign_seen_ = true;
      for (char b : buffer_) {
        if (b == ':' && !password_token_seen_) {
          password_token_seen_ = true;
          continue;
        }
        std::string& target = password_token_seen_ ? url_.password : url_.username;
        url_detail::utf8_percent_encode_append(target, std::string_view(&b, 1),
                                               EncodeSet::Userinfo);
      }
      buffer_.clear();
      return std::nullopt;
    }
    if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
      if (at_sign_seen_ && buffer_.empty()) return UrlError::InvalidCredentials;
      pointer_ -= static_cast<ptrdiff_t>(buffer_.size()) + 1;
      buffer_.clear();
      state_ = State::Host;
      return std::nullopt;
    }
    buffer_.push_back(static_cast<char>(c));
    return std::nullopt;
  }

  // https://url.spec.whatwg.org/#host-state
  std::optional<UrlError> host(int c) {
    if (c == ':' && !inside_brackets_) {
      if (buffer_.empty()) return UrlError::HostMissing;
      auto parsed = url_detail::parse_host(buffer_, !special_);
      if (!parsed) return parsed.error();
      url_.host = std::move(*parsed);
      buffer_.clear();
      state_ = State::Port;
      return std::nullopt;
    }
    if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
      --pointer_;
      if (special_ && buffer_.empty()) return UrlError::HostMissing;
      auto parsed = url_detail::parse_host(buffer_, !special_);
      if (!parsed) return parsed.error();
      url_.host = std::move(*parsed);
      buffer_.clear();
      state_ = State::PathStart;
      return std::nullopt;
    }
    if (c == '[') inside_brackets_ = true;
    if (c == ']') inside_brackets_ = false;
    buffer_.push_back(static_cast<char>(c));
    return std::nullopt;
  }

  // https://url.spec.whatwg.org/#port-state
  std::optional<UrlError> port(int c) {
    if (is_ascii_digit(c)) {
      buffer_.push_back(static_cast<char>(c));
      return std::nullopt;
    }
    if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
      if (!buffer_.empty()) {
        uint32_t value = 0;
        for (char digit : buffer_) {
          value = value * 10 + static_cast<uint32_t>(digit - '0');
          if (value > 0xFFFF) return UrlError::InvalidPort;
        }
        const auto port_number = static_cast<uint16_t>(value);
        if (url_detail::default_port(url_.scheme) == port_number) {
          url_.port.reset();
        } else {
          url_.port = port_number;
        }
        buffer_.clear();
      }
      state_ = State::PathStart;
      --pointer_;
      return std::nullopt;
    }
    return UrlError::InvalidPort;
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

  // https://url.spec.whatwg.org/#file-host-state
  std::optional<UrlError> file_host(int c) {
    if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
      buffer_.push_back(static_cast<char>(c));
      return std::nullopt;
    }
    --pointer_;
    if (is_windows_drive_letter(buffer_)) {
      // "file://C:/": the drive letter is the first path segment, not a host,
      // and the path state goes on with the buffer as it is.
      state_ = State::Path;
      return std::nullopt;
    }
    if (buffer_.empty()) {
      url_.host.emplace();
      state_ = State::PathStart;
      return std::nullopt;
    }
    auto parsed = url_detail::parse_host(buffer_, false);
    if (!parsed) return parsed.error();
    if (*parsed == "localhost") parsed->clear();
    url_.host = std::move(*parsed);
    buffer_.clear();
    state_ = State::PathStart;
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

  // https://url.spec.whatwg.org/#path-state
  void path(int c) {
    const bool slash = c == '/' || (special_ && c == '\\');
    if (c != kEof && !slash && c != '?' && c != '#') {
      const size_t end = input_.find_first_of(special_ ? "/\\?#" : "/?#", pointer_);
      encode_run(buffer_, end, EncodeSet::Path);
      return;
    }
    if (is_double_dot_segment(buffer_)) {
      shorten_path(url_);
      if (!slash) append_segment(url_, "");
    } else if (is_single_dot_segment(buffer_)) {
      if (!slash) append_segment(url_, "");
    } else {
      if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) {
        buffer_[1] = ':';
      }
      append_segment(url_, buffer_);
    }
    buffer_.clear();
    start_query_or_fragment(c);
  }

  // https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
  void opaque_path(int c) {
    if (start_query_or_fragment(c)) return;
    if (c == ' ') {
      // A space that ends the path is kept as "%20": without the query or
      // fragment after it, a plain space would end the address and be
      // trimmed by the next parse.
      const bool before_delimiter = remaining_starts_with('?') || remaining_starts_with('#');
      url_.path.append(before_delimiter ? "%20" : " ");
    } else if (c != kEof) {
      url_detail::utf8_percent_encode_append(url_.path, input_.substr(pointer_, 1),
                                             EncodeSet::C0Control);
    }
  }

  // https://url.spec.whatwg.org/#query-state
  void query(int c) {
    if (c != kEof && c != '#') {
      encode_run(*url_.query, input_.find('#', pointer_),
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
  Url url_;
  State state_ = State::SchemeStart;
  std::string buffer_;
  ptrdiff_t pointer_ = 0;
  bool special_ = false;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
};

}  // namespace

std::expected<Url, UrlError> url_parse(std::string_view input, const Url* base) {
  const std::string prepared = preprocess(input);
  return Parser(prepared, base).run();
}

}  // namespace platform
