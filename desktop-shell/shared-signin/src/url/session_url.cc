/*
 * Builds the hand-off address from a ticket and a next page: sanitize_next_path cuts an address
 * down to its path, and session_url percent-encodes both values into the query of the sign-in
 * origin.
 */
#include "desktop-shell/shared-signin/src/url/session_url.h"

#include "build_settings.h"
#include "desktop-shell/shared-signin/src/text.h"

namespace shared_signin {

std::string signin_origin() { return "https://" + std::string(build_settings::kPanelHost); }

std::string percent_encode_unreserved(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The worst case is three output characters for each input byte, so the string never grows again
  // in the loop.
  out.reserve(text.size() * 3);
  for (char c : text) {
    // A plain char may be negative, and its shifted value would then index outside kHex. As
    // unsigned, byte 0xE3 gives 'E' and '3'.
    auto byte = static_cast<unsigned char>(c);
    bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                      byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string sanitize_next_path(std::string_view address) {
  std::string_view text = trim_white_space(address);
  if (size_t scheme_end = text.find("://"); scheme_end != std::string_view::npos) {
    text.remove_prefix(scheme_end + 3);
  }
  size_t start = text.find_first_of("/?#");
  // Without any of these characters the text is empty or a bare host, so the root page is meant.
  if (start == std::string_view::npos) return "/";
  text.remove_prefix(start);
  std::string path = text.front() == '/' ? std::string(text) : "/" + std::string(text);
  // A browser reads a leading "//" as the start of a host name, so extra slashes are skipped until
  // one is left: "//a/b" gives "/a/b".
  size_t extra = 0;
  while (path.size() - extra > 1 && path[extra] == '/' && path[extra + 1] == '/') ++extra;
  return path.substr(extra);
}

std::string session_url(std::string_view ticket, std::string_view next_path) {
  // Encoding keeps a "&", "=" or "#" inside either value from ending its query parameter early.
  return signin_origin() + "/api/sso/session?ticket=" + percent_encode_unreserved(ticket) +
         "&next=" + percent_encode_unreserved(next_path);
}

}  // namespace shared_signin
