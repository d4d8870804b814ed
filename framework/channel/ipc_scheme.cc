/*
 * Serves command calls that pages send as fetch requests to a custom URI scheme. Each request is
 * gathered into a plain description, judged by the transport rules, then by the access check, and
 * finally handed to a plugin or the application's handler. Answers carry CORS headers for the
 * calling origin, and a responder keeps the request alive until the command has finished,
 * whichever thread it finishes on. The scheme has to be registered on the web context before pages
 * can call it, and the page scripts need the run's key filled in, because calls without it are
 * dropped.
 */
#include "framework/channel/ipc_scheme.h"

#include <libsoup/soup.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/app_internal.h"
#include "framework/channel/access.h"
#include "framework/channel/ipc_request.h"
#include "framework/compat.h"
#include "framework/gobject_ptr.h"
#include "framework/main_thread.h"
#include "framework/plugins/plugins.h"
#include "framework/scheme_response.h"
#include "framework/webview_window_internal.h"

namespace framework {
namespace {

using RequestPtr = std::shared_ptr<WebKitURISchemeRequest>;

// Takes a new reference and gives it back when the last copy of the pointer goes, so a request can
// outlive the callback that delivered it.
RequestPtr hold(WebKitURISchemeRequest* request) {
  return RequestPtr(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
                    [](WebKitURISchemeRequest* r) { g_object_unref(r); });
}

// No answer body: the page's fetch fails like a network error.
void finish_drop(WebKitURISchemeRequest* request) noexcept {
  // The request gets its error while `error` is still owned here; GErrorPtr frees it when the
  // function returns.
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "refused"));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// Common end of the answers that have a body or CORS headers. `extra` holds bare pointers, so its
// strings must live until this call returns, by which time they have been copied into the headers.
void finish(WebKitURISchemeRequest* request, std::string_view origin, int status,
            const char* content_type, std::string body,
            std::initializer_list<std::pair<const char*, const char*>> extra = {}) noexcept {
  auto response = make_scheme_response(std::move(body), status, content_type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Its own origin only: another page may not read this answer.
  const std::string allowed(origin);
  // The C call needs a terminated string, which a string_view does not promise; hence the copy in
  // `allowed`.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", allowed.c_str());
  // Tells caches that the answer depends on the Origin request header.
  soup_message_headers_append(headers, "Vary", "Origin");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  for (const auto& [name, value] : extra) soup_message_headers_append(headers, name, value);
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes it
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finish_result(WebKitURISchemeRequest* request, std::string_view origin,
                   const InvokeResult& result) noexcept {
  // The status tells the page the outcome: 200 comes with the command's JSON value, 400 with a
  // plain error text.
  if (result) {
    finish(request, origin, 200, "application/json", platform::json_write(*result));
  } else {
    finish(request, origin, 400, "text/plain; charset=utf-8", result.error());
  }
}

// Answers on the main thread, whichever thread the command answers on.
InvokeResponder make_responder(WebKitURISchemeRequest* request, std::string origin) {
  // Owns both the request reference and the origin text, because the caller's decision, where the
  // origin came from, is destroyed when the callback returns.
  return InvokeResponder([held = hold(request),
                          origin = std::move(origin)](InvokeResult result) mutable noexcept {
    if (is_main_thread()) {
      finish_result(held.get(), origin, result);
      return;
    }
    // The last reference to the request goes on the main thread too.
    (void)run_on_main([held = std::move(held), origin = std::move(origin),
                       result = std::move(result)] { finish_result(held.get(), origin, result); });
  });
}

// Keeps a missing header (nullopt) apart from one sent empty. The view borrows from `headers` and
// is valid only as long as they are.
std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  if (headers == nullptr) return std::nullopt;
  const char* value = soup_message_headers_get_one(headers, name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

// Reads at most one piece past the limit: enough to tell an over-long body
// from one of exactly the limit's size, without buffering the rest. Reads
// through a small buffer on the stack: a call's arguments are mostly a few
// bytes, and growing the text by a whole large piece first would clear that
// piece's memory on every call.
bool read_body(WebKitURISchemeRequest* request, std::string& body) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return true;
  // The body stream is handed over with a reference, which `owned` releases on each return below.
  GObjectPtr<GInputStream> owned(stream);
  constexpr std::size_t kPiece = 16 * 1024;
  char piece[kPiece];
  while (true) {
    gsize read = 0;
    const gboolean ok = g_input_stream_read_all(stream, piece, kPiece, &read, nullptr, nullptr);
    body.append(piece, read);
    // The limit of 64 MiB is 4096 pieces of 16 KiB. A body of exactly that size passes this test,
    // and the next read returns 0 bytes and ends the loop. With one byte more, piece 4097 brings
    // that byte and the result is false.
    if (body.size() > kMaxIpcBodyBytes) return false;
    if (!ok || read < kPiece) return true;
  }
}

WebviewWindow* window_of(App& app, WebKitWebView* view) {
  // Without this test a null view would match a window whose own view is null.
  if (view == nullptr) return nullptr;
  for (const auto& w : app.windows) {
    if (w->platform.view == view) return w.get();
  }
  return nullptr;
}

void on_ipc_request(WebKitURISchemeRequest* request, gpointer) noexcept {
  App* app = running_app();
  if (app == nullptr) {
    finish_drop(request);
    return;
  }
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // `ipc.body` is a view of this string, so it must stay in place and unchanged until the decision
  // is made.
  std::string body;
  const bool body_fits = read_body(request, body);
  // A missing method becomes "GET", which is refused because calls must be POST; a missing address
  // has no query and is refused as a malformed name. The temporary header name may die after this
  // statement, as the resulting view points into `headers`.
  const IpcRequest ipc{
      .method = method != nullptr ? method : "GET",
      .uri = uri != nullptr ? uri : "",
      .invoke_key = header(headers, std::string(kInvokeKeyHeader).c_str()),
      .origin = header(headers, "Origin"),
      .body = body,
      .body_too_large = !body_fits,
  };
  IpcDecision decision = decide_ipc_request(ipc, app->options.invoke_key);
  if (std::holds_alternative<IpcDrop>(decision)) {
    finish_drop(request);
    return;
  }
  if (auto* preflight = std::get_if<IpcPreflight>(&decision)) {
    // The key header is not one that CORS allows by default, so the preflight must name it or the
    // engine will not send the actual call. The answer may be cached for 600 seconds.
    const std::string allow_headers = std::string(kInvokeKeyHeader) + ", Content-Type";
    finish(request, preflight->origin, 204, nullptr, "",
           {{"Access-Control-Allow-Methods", "POST"},
            {"Access-Control-Allow-Headers", allow_headers.c_str()},
            {"Access-Control-Max-Age", "600"}});
    return;
  }
  if (auto* refusal = std::get_if<IpcRefusal>(&decision)) {
    finish(request, refusal->origin, 400, "text/plain; charset=utf-8", std::move(refusal->text));
    return;
  }
  auto& call = std::get<IpcCall>(decision);
  // Each window's only webview carries the window's label.
  WebviewWindow* window = window_of(*app, webkit_uri_scheme_request_get_web_view(request));
  const std::string label = window != nullptr ? window->label : std::string();
  IpcRoute route =
      ipc_handle_message(call.name, call.origin, label, label, app->options.access_check,
                         [app](std::string_view plugin) { return app_has_plugin(*app, plugin); });
  if (auto* refused = std::get_if<RouteRefused>(&route)) {
    finish(request, call.origin, 400, "text/plain; charset=utf-8", std::move(refused->text));
    return;
  }
  // Created only after the access check has passed; the earlier exits finish the request directly.
  InvokeResponder responder = make_responder(request, call.origin);
  if (auto* plugin = std::get_if<RouteToPlugin>(&route)) {
    plugin_handle(PluginCall{
        .app = *app,
        .plugin = plugin->plugin,
        .command = plugin->command,
        .args = call.args,
        .window_label = label,
        .origin = call.origin,
        .responder = responder,
    });
    return;
  }
  // The arguments are moved because nothing below needs them, while the name is copied since the
  // text for an unknown command still uses it.
  const bool known = app->options.invoke_handler &&
                     app->options.invoke_handler(Invocation{.app = app,
                                                            .name = call.name,
                                                            .args = std::move(call.args),
                                                            .origin = call.origin,
                                                            .window_label = label,
                                                            .responder = responder});
  if (!known) responder.respond(std::unexpected(command_not_found_text(call.name)));
}

}  // namespace

void register_ipc_scheme(WebKitWebContext* context) {
  const std::string scheme(kIpcScheme);
  // No user data is passed: the callback finds the application through running_app() on each
  // request.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_ipc_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Without "secure", https pages block the calls as mixed content.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  // Pages have a different origin than this scheme, so their fetches are cross-origin and need it
  // to be CORS-enabled.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

std::vector<std::string> page_scripts_with_key(const std::vector<std::string>& scripts,
                                               std::string_view key) {
  // Written as JSON, the key becomes a quoted and escaped string literal, so the token in a script
  // must stand where an expression can, without quotes of its own.
  const std::string literal = platform::json_write(platform::Json(std::string(key)));
  std::vector<std::string> out;
  out.reserve(scripts.size());
  // Iterates by value, so the replacements change a copy and the caller's scripts keep their
  // tokens.
  for (std::string script : scripts) {
    // The search resumes behind the inserted literal: one of 10 bytes placed at 40 continues at
    // 50. Inserted text is thus never searched again, and the loop ends even if the key contained
    // the token.
    for (auto at = script.find(kInvokeKeyToken); at != std::string::npos;
         at = script.find(kInvokeKeyToken, at + literal.size())) {
      script.replace(at, kInvokeKeyToken.size(), literal);
    }
    out.push_back(std::move(script));
  }
  return out;
}

}  // namespace framework
