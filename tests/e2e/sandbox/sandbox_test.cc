// Proves the sandbox itself: the test names resolve to the loopback server,
// TLS with the test CA works for libcurl and the engine with their default
// settings, a certificate from any other CA fails in both, and a bare engine
// window under Xvfb renders a page (kept as a screenshot).
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "build_settings.h"
#include "tests/e2e/support/sandbox_env.h"
#include "tests/e2e/support/screenshot.h"
#include "tests/e2e/support/start_server.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;
using e2e::ServerOptions;
using e2e::start_server;
using e2e::TestServer;
using e2e::Tls;

constexpr int kUntrustedPort = 8443;

// Keeps the transport result apart from the HTTP one: a failed handshake leaves `status` at 0 and
// `body` empty, and only `code` says why.
struct CurlFetch {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
};

// libcurl takes a return value other than the byte count it passed as a failed write and ends the
// transfer, so the full product goes back. The data has no closing zero, hence the append by
// length.
size_t append_body(char* data, size_t size, size_t count, void* out) noexcept {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A fetch with libcurl's defaults: its own CA bundle path, its own resolver.
CurlFetch curl_get(const std::string& url) {
  CurlFetch out;
  using Easy = std::unique_ptr<CURL, decltype([](CURL* c) { curl_easy_cleanup(c); })>;
  // The deleter frees the handle when the function returns. Until then libcurl holds a bare
  // pointer to `out.body`, so `out` is declared first and outlives the handle.
  Easy curl(curl_easy_init());
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &out.body);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
  out.code = curl_easy_perform(curl.get());
  // Read whatever perform returned: libcurl gives 0 here when no response came, as after a refused
  // certificate.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &out.status);
  return out;
}

// Two steps: the list must hold the named hosts, among them lookalikes such as xorvel.example that
// merely end in the same letters; then each name in the whole list, not just these, must resolve
// to 127.0.0.1.
TEST(Sandbox, EveryTestHostResolvesToTheLoopbackServer) {
  const auto names = e2e::sandbox_host_names();
  for (const char* expected :
       {"panel.orvel.example", "bremastoli.orvel.example", "a.orvel.example", "a.b.orvel.example",
        "orvel.example", "xorvel.example", "panel.orvel.example.evil.example", "evil.example"}) {
    EXPECT_NE(std::ranges::find(names, expected), names.end()) << expected;
  }
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    // AI_ADDRCONFIG as the engine's resolver asks: it fails when lo holds
    // 127.0.0.1 alone.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    ASSERT_EQ(getaddrinfo(name.c_str(), "443", &hints, &found), 0);
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);
    // Only the first result is looked at. It must be IPv4 before the cast below, since an IPv6
    // address has another layout than sockaddr_in.
    ASSERT_EQ(found->ai_family, AF_INET);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text,
              sizeof text);
    EXPECT_STREQ(text, "127.0.0.1");
  }
}

TEST(Sandbox, NamesOutsideTheHostsFileFailAtOnce) {
  addrinfo* found = nullptr;
  const auto before = std::chrono::steady_clock::now();
  // The .invalid domain is reserved and has no hosts, so a lookup that went out to a DNS server
  // would fail as well, perhaps after long timeouts. The time limit below tells the two apart.
  EXPECT_NE(getaddrinfo("unlisted.invalid", "443", nullptr, &found), 0);
  if (found != nullptr) freeaddrinfo(found);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
}

TEST(Sandbox, HostsFileIsPrivateToTheSandbox) {
  std::ifstream hosts("/etc/hosts");
  std::stringstream text;
  text << hosts.rdbuf();
  EXPECT_NE(text.str().find(std::string(build_settings::kPanelHost)), std::string::npos);
  // The runner took the machine's checksum outside and compares it again
  // after the run; here it only has to be there.
  const char* machine = std::getenv("ORVEL_TEST_MACHINE_HOSTS_SHA256");
  // std::string cannot be built from null, so a missing variable has to end the test here. A
  // SHA-256 in hex is 32 bytes of two digits each: 64 characters.
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(std::string(machine).size(), 64u);
}

TEST(Sandbox, CurlFetchesThePanelHostWithValidTls) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const auto fetch = curl_get(server->url("/"));
  ASSERT_EQ(fetch.code, CURLE_OK) << curl_easy_strerror(fetch.code);
  EXPECT_EQ(fetch.status, 200);
  EXPECT_NE(fetch.body.find("<title>orvel sandbox</title>"), std::string::npos);

  const auto request = server->wait_for_request("/", 5s);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "GET");
  EXPECT_EQ(request->header("host"), std::string(build_settings::kPanelHost));
}

TEST(Sandbox, LocalhostIsServedWithValidTlsToo) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const auto fetch = curl_get(server->url("/", "localhost"));
  ASSERT_EQ(fetch.code, CURLE_OK) << curl_easy_strerror(fetch.code);
  EXPECT_EQ(fetch.status, 200);
}

TEST(Sandbox, CurlRefusesTheUntrustedCertificate) {
  auto server = start_server({.port = kUntrustedPort, .tls = Tls::Untrusted});
  ASSERT_TRUE(server);
  const auto fetch = curl_get(server->url("/"));
  EXPECT_EQ(fetch.code, CURLE_PEER_FAILED_VERIFICATION) << curl_easy_strerror(fetch.code);
  // curl checks the certificate during the handshake, before it sends any HTTP, so a refusal must
  // leave the server with no recorded request.
  EXPECT_TRUE(server->requests().empty());
}

// ---------------------------------------------------------------------------
// A bare engine window.

class BareWebView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The sandbox's Xvfb has no GPU.
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    // The final 0 keeps a value already set in the environment. Both variables are set before GTK
    // and WebKit start so that the engine finds them.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display: DISPLAY=" << getenv("DISPLAY");
  }

  void SetUp() override {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 800, 600);
    gtk_window_set_title(GTK_WINDOW(window_), "orvel sandbox test");
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    // Connected before any load starts so that no event is missed. `this` goes in as the user
    // data, which the static handlers cast back to reach the fixture's fields.
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
    g_signal_connect(view_, "load-failed-with-tls-errors",
                     G_CALLBACK(on_load_failed_with_tls_errors), this);
    gtk_widget_show_all(window_);
  }

  void TearDown() override {
    // The window owns the view.
    gtk_widget_destroy(window_);
    // A condition that never holds makes this a plain 100 ms run of the main loop, which lets GTK
    // and WebKit deal with what the destroy left queued.
    run_until([] { return false; }, 100ms);
  }

  // Runs the main loop until `done` holds or `timeout` passes; the server's
  // record hook wakes the loop so that its records are seen at once.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    bool timed_out = false;
    // The timer does two jobs: it sets the flag, and it wakes the blocking iteration below, which
    // could otherwise sleep on with no events.
    const guint timer = g_timeout_add(
        static_cast<guint>(timeout.count()),
        [](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &timed_out);
    while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
    // A timer that fired has already removed itself. One still pending must go, because it points
    // to the local `timed_out`.
    if (!timed_out) g_source_remove(timer);
    return done();
  }

  static void wake_main_loop_from(TestServer& server) {
    // g_main_context_wakeup may be called from any thread; null means the default context, the one
    // run_until iterates. The iteration returns and `done` is asked again.
    server.on_record([] { g_main_context_wakeup(nullptr); });
  }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept {
    // WebKit sends the finished event after a failed load too, so `finished_` alone does not mean
    // that the page loaded; `failure_` and `tls_errors_` tell.
    if (event == WEBKIT_LOAD_FINISHED) static_cast<BareWebView*>(self)->finished_ = true;
  }
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                 gpointer self) noexcept {
    static_cast<BareWebView*>(self)->failure_ = error->message;
    return FALSE;
  }
  static gboolean on_load_failed_with_tls_errors(WebKitWebView*, gchar*, GTlsCertificate*,
                                                 GTlsCertificateFlags errors,
                                                 gpointer self) noexcept {
    static_cast<BareWebView*>(self)->tls_errors_ = errors;
    // FALSE leaves the signal unhandled, so WebKit goes on to fail the load and emits load-failed
    // as well.
    return FALSE;
  }

  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool finished_ = false;
  std::string failure_;
  GTlsCertificateFlags tls_errors_ = static_cast<GTlsCertificateFlags>(0);
};

TEST_F(BareWebView, LoadsAPageFromTheTestServerAndTheServerHearsItsReport) {
  auto server = start_server();
  ASSERT_TRUE(server);
  wake_main_loop_from(*server);
  const std::string url = server->url("/sandbox/index.html");
  webkit_web_view_load_uri(view_, url.c_str());

  // The load event comes from the engine and the report through the server, in either order, so
  // both are awaited.
  ASSERT_TRUE(run_until([&] { return finished_ && server->has_report("loaded"); }, 30s))
      << "finished=" << finished_ << " failure=" << failure_;
  EXPECT_EQ(failure_, "");
  EXPECT_STREQ(webkit_web_view_get_title(view_), "orvel sandbox");

  const auto report = server->wait_for_report("loaded", 0ms);
  ASSERT_TRUE(report);
  EXPECT_EQ(*platform::json_string(report->body, "href"), url);
  EXPECT_EQ(platform::json_bool(report->body, "secure"), true);
  EXPECT_EQ(report->request.header("origin"), server->origin());

  // Let the engine paint before the picture is taken.
  run_until([] { return false; }, 500ms);
  auto shot = e2e::take_screenshot("sandbox-webkit-page");
  ASSERT_TRUE(shot) << shot.error();
  EXPECT_GT(std::filesystem::file_size(*shot), 0u);
}

TEST_F(BareWebView, RefusesTheUntrustedCertificate) {
  auto server = start_server({.port = kUntrustedPort, .tls = Tls::Untrusted});
  ASSERT_TRUE(server);
  wake_main_loop_from(*server);
  const std::string url = server->url("/sandbox/index.html");
  webkit_web_view_load_uri(view_, url.c_str());

  ASSERT_TRUE(run_until([&] { return finished_; }, 30s));
  EXPECT_NE(tls_errors_, 0) << "no TLS error reported; failure=" << failure_;
  EXPECT_TRUE(server->requests().empty());
}

}  // namespace
