/*
 * Turns a parsed Url back into text, either whole or as its origin. Both forms are joined from the
 * Url's separate fields, with no escaping or checking on the way, so the output is only as well
 * formed as those fields. The origin is either scheme, host and port, or the word "null".
 */
#include <string>

#include "platform/url/url.h"

namespace platform {
namespace {

// https://html.spec.whatwg.org/multipage/browsers.html#ascii-serialisation-of-an-origin
// for a tuple origin.
std::string serialize_tuple_origin(const Url& url) {
  std::string out = url.scheme;
  out += "://";
  out += url.host.value_or("");
  if (url.port) {
    out.push_back(':');
    out += std::to_string(*url.port);
  }
  return out;
}

}  // namespace

// https://url.spec.whatwg.org/#concept-url-serializer
std::string Url::href() const {
  std::string out;
  // The 16 covers the separators and a port: with a five-digit port they come to 13 characters. It
  // is only a size hint, and the string still grows if needed.
  out.reserve(scheme.size() + username.size() + password.size() + path.size() + 16 +
              (host ? host->size() : 0) + (query ? query->size() : 0) +
              (fragment ? fragment->size() : 0));
  out += scheme;
  out.push_back(':');
  if (host) {
    out += "//";
    // A user name alone gives "user@", a password alone gives ":pw@", and with both empty even the
    // "@" is left out.
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) {
        out.push_back(':');
        out += password;
      }
      out.push_back('@');
    }
    out += *host;
    if (port) {
      out.push_back(':');
      out += std::to_string(*port);
    }
  } else if (!has_opaque_path && path.starts_with("//")) {
    // Without "/." the first, empty segment would read back as a host.
    out += "/.";
  }
  out += path;
  // Presence decides, not length: an empty query that is present still writes "?", so "a:b?" and
  // "a:b" stay distinct. The fragment works the same way.
  if (query) {
    out.push_back('?');
    out += *query;
  }
  if (fragment) {
    out.push_back('#');
    out += *fragment;
  }
  return out;
}

// https://url.spec.whatwg.org/#concept-url-origin
std::string Url::origin() const {
  if (scheme == "blob") {
    // The origin of the URL in the path, where that is http or https.
    auto inner = url_parse(path);
    if (inner && (inner->scheme == "http" || inner->scheme == "https")) {
      return serialize_tuple_origin(*inner);
    }
    return "null";
  }
  if (scheme == "ftp" || scheme == "http" || scheme == "https" || scheme == "ws" ||
      scheme == "wss") {
    return serialize_tuple_origin(*this);
  }
  // "file" is left opaque, as browsers do; every other scheme is opaque.
  return "null";
}

std::string_view url_error_name(UrlError error) {
  switch (error) {
    case UrlError::InvalidScheme:
      return "invalid scheme";
    case UrlError::MissingSchemeNonRelativeUrl:
      return "missing scheme and no base to resolve against";
    case UrlError::InvalidCredentials:
      return "user information without a host";
    case UrlError::InvalidHost:
      return "forbidden code point in host";
    case UrlError::InvalidPort:
      return "invalid port";
    case UrlError::Failure:
      return "failure";
    case UrlError::HostMissing:
      return "host missing";
    case UrlError::InvalidIpv4:
      return "invalid IPv4 address";
    case UrlError::InvalidIpv6:
      return "invalid IPv6 address";
    case UrlError::InvalidDomain:
      return "invalid domain";
  }
  return "failure";
}

}  // namespace platform
