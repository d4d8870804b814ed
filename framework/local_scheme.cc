/*
 * Serves the application's own pages to the web engine. Each request's path is unescaped, given a
 * default page when it names none, and passed to the asset lookup. What the lookup returns goes
 * out with status 200 and a type chosen by extension; a bad path or a missing asset gets a 404.
 */
#include "framework/local_scheme.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/compat.h"
#include "framework/gobject_ptr.h"
#include "framework/scheme_response.h"
#include "framework/webview_window.h"

namespace framework {
namespace {

struct ContentType {
  std::string_view extension;
  std::string_view type;
};
constexpr std::array kContentTypes = {
    ContentType{".html", "text/html"},     ContentType{".htm", "text/html"},
    ContentType{".js", "text/javascript"}, ContentType{".mjs", "text/javascript"},
    ContentType{".css", "text/css"},       ContentType{".json", "application/json"},
    ContentType{".svg", "image/svg+xml"},  ContentType{".png", "image/png"},
    ContentType{".ico", "image/x-icon"},   ContentType{".jpg", "image/jpeg"},
    ContentType{".jpeg", "image/jpeg"},    ContentType{".webp", "image/webp"},
    ContentType{".woff2", "font/woff2"},   ContentType{".woff", "font/woff"},
    ContentType{".txt", "text/plain"},     ContentType{".wasm", "application/wasm"},
};

void finish(WebKitURISchemeRequest* request, int status, std::string_view content_type,
            std::string body) noexcept {
  // The C call needs a terminated string, which a view does not promise.
  const std::string type(content_type);
  auto response = make_scheme_response(std::move(body), status, type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_local_scheme_request(WebKitURISchemeRequest* request, gpointer user_data) noexcept {
  const auto& lookup = *static_cast<const AssetLookup*>(user_data);
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  // Unescaping yields null on a malformed escape or an encoded NUL, which ends in the 404 below.
  // `/a%20b.css` is looked up as `/a b.css`.
  GCharPtr decoded(g_uri_unescape_string(raw_path != nullptr ? raw_path : "", nullptr));
  if (!decoded) {
    finish(request, 404, "text/plain", "not found");
    return;
  }
  std::string path = decoded.get();
  // Replaced before the type is chosen, so `/` is answered as text/html.
  if (path.empty() || path == "/") path = "/index.html";
  std::optional<std::string> body;
  if (lookup) body = lookup(path);
  if (!body) {
    finish(request, 404, "text/plain", "not found");
    return;
  }
  finish(request, 200, asset_content_type(path), std::move(*body));
}

}  // namespace

std::string_view asset_content_type(std::string_view path) noexcept {
  for (const auto& c : kContentTypes) {
    // The leading dot keeps entries apart: `x.mjs` does not end in `.js`, so table order does not
    // matter. The match is case-sensitive, so `A.PNG` falls through to the generic type.
    if (path.ends_with(c.extension)) return c.type;
  }
  return "application/octet-stream";
}

void register_local_scheme(WebKitWebContext* context, const AssetLookup* lookup) {
  const std::string scheme(kLocalScheme);
  // The context keeps the bare pointer and gets no destroy callback, so ownership stays with the
  // caller. The handler reads it back as const.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_local_scheme_request,
                                         const_cast<AssetLookup*>(lookup), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace framework
