/*
 * Sends the sign-in POSTs through one libcurl easy handle driven by a multi handle, so that head
 * and body can each have a deadline. sso_client makes both handles and their lasting settings;
 * sso_post adds the settings of one call, runs the loop and then detaches the handle from that
 * call's data. The callbacks collect status, head time and body in a Transfer, from which sso_post
 * builds the SsoResponse. The ticket, session and refresh calls pass through call and
 * read_sso_reply before their members are picked from the JSON; post_logout uses sso_post
 * directly.
 */
#include "desktop-shell/shared-signin/src/net/sso_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "desktop-shell/shared-signin/src/url/session_url.h"

namespace shared_signin {
namespace {

using Clock = std::chrono::steady_clock;

struct EasyCleanup {
  void operator()(CURL* c) const noexcept { curl_easy_cleanup(c); }
};
struct MultiCleanup {
  void operator()(CURLM* m) const noexcept { curl_multi_cleanup(m); }
};
struct SlistFree {
  void operator()(curl_slist* l) const noexcept { curl_slist_free_all(l); }
};
using CurlEasy = std::unique_ptr<CURL, EasyCleanup>;
using CurlMulti = std::unique_ptr<CURLM, MultiCleanup>;
using CurlHeaders = std::unique_ptr<curl_slist, SlistFree>;

// libcurl wants its global set-up done before other use, and not by two threads at once; call_once
// makes a second caller wait until the first has finished.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl reads these variadic options as a long, so the count must have exactly that type: 4 s is
// passed as 4000.
long ms(std::chrono::milliseconds d) { return static_cast<long>(d.count()); }

// The client's own settings. HTTP/1.1 keeps the Authorization value out of
// any header-compression table; redirects are not followed, and only https
// may be spoken. Diagnostics stay off, for they would print the header.
bool configure(CURL* easy) {
  bool ok = true;
  // The argument is evaluated before the lambda runs, so later options are still set after one has
  // failed, and ok stays false from then on. libcurl copies string options, which lets the
  // temporary user-agent string die with its statement.
  auto set = [&](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(easy, CURLOPT_USERAGENT, std::string(kSsoUserAgent).c_str()));
  set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms(kSsoConnectLimit)));
  set(curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
  set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https"));
  set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
  set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
  set(curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L));
  set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
  return ok;
}

void configure_fallback(CURL* easy) {
  // Drops whatever configure had set before one of its options failed, so the handle does not run
  // on a half-applied mix.
  curl_easy_reset(easy);
  // Covers the whole transfer, connecting included; it stands in for the separate head and body
  // limits.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms(kSsoFallbackLimit));
  // Keeps libcurl from using signals for its timeouts, which would disturb a process with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
}

// The state of one call, seen by libcurl's callbacks.
struct Transfer {
  CURL* easy = nullptr;
  bool head_done = false;
  // Stays 0 until the final head is complete, so status_ok is false before that.
  long status = 0;
  // Meaningful only once head_done is set.
  Clock::time_point head_at;
  std::string body;
  bool over_cap = false;

  bool status_ok() const { return status >= 200 && status <= 299; }
};

// libcurl calls this once per header line, the status line and the closing blank line included.
// Returning anything but the length makes it abort the transfer, which is how an answer outside
// 2xx is cut short.
size_t on_header(char* data, size_t size, size_t count, void* user) noexcept {
  auto* transfer = static_cast<Transfer*>(user);
  size_t length = size * count;
  std::string_view line(data, length);
  // Only the blank line that ends a head matters; the status is known by then. With a 100 followed
  // by a 200, the first blank line is passed over and the second is recorded.
  if (line != "\r\n" && line != "\n") return length;
  long status = 0;
  curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 100 && status <= 199) return length;  // an interim head; the real one follows
  transfer->status = status;
  transfer->head_done = true;
  // The body's time limit counts from here.
  transfer->head_at = Clock::now();
  // Nothing of another status's body is read: its status decides the call.
  return transfer->status_ok() ? length : 0;
}

// Collects the body piece by piece; returning 0 for a piece that has bytes aborts the transfer,
// and sso_post then reports the body as incomplete.
size_t on_body(char* data, size_t size, size_t count, void* user) noexcept {
  auto* transfer = static_cast<Transfer*>(user);
  size_t length = size * count;
  if (!transfer->status_ok()) return 0;
  // libcurl's own maximum-size option only looks at an announced length.
  if (transfer->body.size() + length > kSsoBodyCap) {
    // Tested before appending, so the buffer never grows past the cap of 1048576 bytes. With
    // 1048000 bytes held, a piece of 1000 would make 1049000 and is refused; a body of exactly the
    // cap passes.
    transfer->over_cap = true;
    return 0;
  }
  // append can throw when memory runs out. The exception must not travel through libcurl's C
  // frames, and noexcept would end the process, so it becomes an aborted transfer.
  try {
    transfer->body.append(data, length);
  } catch (...) {
    return 0;
  }
  return length;
}

}  // namespace

// Members are destroyed in reverse order, so the multi handle goes before the easy one. sso_post
// has taken the easy handle out of it by then.
struct SsoClient::Impl {
  CurlEasy easy;
  CurlMulti multi;
  bool fallback = false;
};

// The special members are defined here because unique_ptr needs the complete Impl to destroy it. A
// moved-from client holds no Impl and must not be used for calls or asked for fallback().
SsoClient::SsoClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SsoClient::SsoClient(SsoClient&&) noexcept = default;
SsoClient& SsoClient::operator=(SsoClient&&) noexcept = default;
SsoClient::~SsoClient() = default;

bool SsoClient::fallback() const { return impl_->fallback; }

SsoClient sso_client() {
  global_init();
  auto impl = std::make_unique<SsoClient::Impl>();
  impl->easy.reset(curl_easy_init());
  impl->multi.reset(curl_multi_init());
  // Either handle is null when libcurl could not allocate it, and there is no client to fall back
  // on without both.
  if (!impl->easy || !impl->multi) {
    std::fputs("[orvel-signin] fatal: the sign-in HTTP client cannot be built\n", stderr);
    std::abort();
  }
  if (!configure(impl->easy.get())) {
    configure_fallback(impl->easy.get());
    // Remembered because sso_post must then wait longer than libcurl's own limit instead of
    // applying the head and body limits.
    impl->fallback = true;
  }
  SsoClient client(std::move(impl));
  client.origin = signin_origin();
  return client;
}

// Blocks until the answer is complete, cut short or out of time. The easy handle carries one
// call's pointers, so two calls on the same client must not overlap.
std::expected<SsoResponse, NetError> sso_post(SsoClient& client, std::string_view path,
                                              const std::string& body,
                                              const std::optional<std::string>& authorization) {
  SsoClient::Impl& impl = *client.impl_;
  CURL* easy = impl.easy.get();
  std::string url = client.origin + std::string(path);

  curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/json");
  // Takes ownership at once. Appending to a non-empty list returns the same first node, so this
  // guard frees the whole list, also when a later append fails and returns null.
  CurlHeaders headers(list);
  // No "Expect: 100-continue" round trip for the longer bodies.
  if (list != nullptr) list = curl_slist_append(list, "Expect:");
  if (list != nullptr && authorization) list = curl_slist_append(list, authorization->c_str());
  // Null here means that one of the appends failed; sending without the full set of headers is not
  // attempted.
  if (list == nullptr) return std::unexpected(NetError::Unavailable);

  Transfer transfer;
  transfer.easy = easy;
  // The chain stops at the first option refused. POSTFIELDS keeps only the pointer, so body must
  // outlive the transfer, and its explicit size means that libcurl does not look for a terminating
  // zero.
  bool set = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                              static_cast<curl_off_t>(body.size())) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
             // A proxy's answer to CONNECT would otherwise reach on_header
             // as if it were the server's head.
             curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  if (!set || curl_multi_add_handle(impl.multi.get(), easy) != CURLM_OK) {
    // The header list is freed on return, so the handle must stop pointing at it.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    return std::unexpected(NetError::Unavailable);
  }

  // libcurl has one limit for the whole exchange; the head and the body get
  // one each, so the loop keeps the time itself.
  const auto start = Clock::now();
  bool timed_out = false;
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(impl.multi.get(), &running) != CURLM_OK) {
      // Any code but CURLE_OK will do: it keeps a body received so far from being counted as
      // complete.
      result = CURLE_FAILED_INIT;
      break;
    }
    // No transfer is running any more; how it ended is told only by the message queue, which is
    // drained here.
    if (running == 0) {
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(impl.multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
          result = message->data.result;
        }
      }
      break;
    }
    // Worked out anew on each turn, since the head may have arrived in the last one. A head that
    // ends 7 s after the start gives the body until 15 s; without a head the call ends at 8 s.
    auto deadline = transfer.head_done ? transfer.head_at + kSsoBodyLimit : start + kSsoHeadLimit;
    // libcurl's own limit rules; ours only catches a libcurl that overran it.
    if (impl.fallback) deadline = start + kSsoFallbackLimit + std::chrono::seconds(1);
    auto now = Clock::now();
    if (now >= deadline) {
      timed_out = true;
      break;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    // duration_cast cuts off fractions, so 0.4 ms left would become a wait of 0 and a busy loop;
    // adding 1 prevents that. The wait is at most 1 s, after which the deadline is looked at
    // again.
    int wait_ms = static_cast<int>(std::min<long>(ms(left) + 1, 1000));
    curl_multi_poll(impl.multi.get(), nullptr, 0, wait_ms, nullptr);
  }
  // Also ends a transfer that ran out of time. The handle must be out of the multi handle before
  // the next call can add it again.
  curl_multi_remove_handle(impl.multi.get(), easy);
  // These options point at the header list, the caller's body and the local Transfer, none of
  // which the handle may use after this call.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, nullptr);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);

  // Without a final head there is no status to report, whatever the cause: connection, TLS,
  // timeout or a broken answer.
  if (!transfer.head_done) return std::unexpected(NetError::Unavailable);
  SsoResponse response{.status = transfer.status};
  if (transfer.status_ok()) {
    // result is looked at only for 2xx, because on_header makes libcurl report an error for other
    // statuses on purpose. A partial body is dropped, and read_sso_reply turns the false flag into
    // BadReply.
    response.body_complete = !timed_out && result == CURLE_OK && !transfer.over_cap;
    if (response.body_complete) response.body = std::move(transfer.body);
  }
  return response;
}

namespace {

// Joins the two kinds of failure: no answer at all comes from sso_post, a refusing or unreadable
// answer from read_sso_reply.
std::expected<platform::Json, NetError> call(SsoClient& client, std::string_view path,
                                             const std::string& body,
                                             const std::optional<std::string>& authorization) {
  auto response = sso_post(client, path, body, authorization);
  if (!response) return std::unexpected(response.error());
  return read_sso_reply(*response);
}

}  // namespace

std::expected<std::string, NetError> request_ticket(SsoClient& client,
                                                    std::string_view access_token) {
  auto header = bearer_header(access_token);
  // A token that cannot stand in a header ends the call before anything is sent.
  if (!header) return std::unexpected(NetError::Unavailable);
  auto reply = call(client, "/api/sso/ticket", ticket_request_body(), header);
  if (!reply) return std::unexpected(reply.error());
  return ticket_from_reply(*reply);
}

std::expected<SsoSession, NetError> create_client_session(SsoClient& client,
                                                          std::string_view ticket) {
  // The ticket in the body is the only credential; no Authorization header goes with it.
  auto reply = call(client, "/api/sso/client-session", client_session_body(ticket), std::nullopt);
  if (!reply) return std::unexpected(reply.error());
  return session_from_reply(*reply);
}

std::expected<RefreshedSession, NetError> refresh_session(SsoClient& client,
                                                          std::string_view refresh_token) {
  auto reply = call(client, "/api/auth/refresh", refresh_body(refresh_token), std::nullopt);
  if (!reply) return std::unexpected(reply.error());
  return refreshed_from_reply(*reply);
}

// Still blocks until the server has answered or a time limit has passed, although the result is
// not used.
void post_logout(SsoClient& client, std::string_view refresh_token) {
  (void)sso_post(client, "/api/auth/logout", logout_body(refresh_token), std::nullopt);
}

}  // namespace shared_signin
