// The HTTPS server that end-to-end tests start in-process inside the test
// sandbox, where every test host name resolves to 127.0.0.1. It serves the
// scenario pages under tests/e2e/pages/, records every request, collects the
// reports that test pages POST to "/__report", and answers any path a test
// has scripted (the sign-in endpoints, say) with the status, headers, body
// and pacing the test chose.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace e2e {

using Headers = std::vector<std::pair<std::string, std::string>>;
using Clock = std::chrono::steady_clock;

// First value of the header `name` (compared case-insensitively).
[[nodiscard]] std::optional<std::string> find_header(const Headers& headers, std::string_view name);

struct RecordedRequest {
  std::string method{};  // "GET", "POST", ... ("HEAD" too)
  std::string path{};    // as sent, percent-encoding kept, without the query
  std::string query{};   // raw text after '?', empty when there is none
  Headers headers{};     // sorted by name (case-insensitively); repeats in the order received
  std::string body{};
  int port = 0;  // the server's port it came to
  Clock::time_point at{};

  [[nodiscard]] std::optional<std::string> header(std::string_view name) const {
    return find_header(headers, name);
  }
};

// A test page's report: the JSON object POSTed to "/__report"; `name` is its
// "name" member ("" when absent or when the body is not JSON, whose text is
// then in request.body).
struct Report {
  std::string name;
  platform::Json body;
  RecordedRequest request;
};

// What a scripted path answers. The defaults answer 200 with an empty JSON
// body at once.
struct ScriptedResponse {
  int status = 200;
  std::string body{};
  std::string content_type = "application/json";
  Headers headers{};  // extra response headers
  // Before the status line goes out (a slow or hanging server).
  std::chrono::milliseconds head_delay{0};
  // Between the head and the first byte of the body.
  std::chrono::milliseconds body_delay{0};
  // Non-zero: the body goes out in pieces this big, `piece_interval` apart.
  std::size_t piece_bytes = 0;
  std::chrono::milliseconds piece_interval{0};
  // After the body, keep sending pieces of spaces (piece_bytes, or 1024 when
  // 0) every piece_interval until the client goes away or the server stops.
  // The body is then sent chunked, without Content-Length.
  bool endless = false;
};

enum class Tls {
  Trusted,    // the sandbox's server certificate (ORVEL_TEST_CERT), trusted by its CA bundle
  Untrusted,  // same names, signed by a CA nobody trusts (ORVEL_TEST_UNTRUSTED_CERT)
  None,       // plain HTTP
};

struct ServerOptions {
  int port = 443;
  Tls tls = Tls::Trusted;
  std::string address = "127.0.0.1";
  // Pages are looked up here by path: "/a/b.html" -> pages_dir/a/b.html, a
  // folder -> its index.html.
  std::filesystem::path pages_dir = default_pages_dir();

  // tests/e2e/pages/ of the source tree.
  [[nodiscard]] static std::filesystem::path default_pages_dir();
};

class TestServer {
 public:
  // Binds and starts serving before it returns; errors name the cause (no
  // certificate outside the sandbox, port in use, ...).
  [[nodiscard]] static std::expected<std::unique_ptr<TestServer>, std::string> start(
      ServerOptions options = {});

  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;
  ~TestServer();

  // Ends delays and endless bodies, closes the connections and joins the
  // server's threads; returns within a few seconds.
  void stop();

  [[nodiscard]] int port() const { return options_.port; }
  // "https://panel.orvel.example" ("http://..." for Tls::None), with ":port"
  // when the port is not the scheme's default. `host` defaults to the
  // build's panel host.
  [[nodiscard]] std::string origin(std::string_view host = {}) const;
  // origin(host) + path, e.g. url("/sandbox/index.html").
  [[nodiscard]] std::string url(std::string_view path, std::string_view host = {}) const;

  // Every request to `path` (exact match, query ignored, any method) gets
  // `response` until changed or cleared.
  void script(const std::string& path, ScriptedResponse response);
  // The next request to `path` gets `response`, ahead of the standing script;
  // several are used in the order given.
  void script_once(const std::string& path, ScriptedResponse response);
  void clear_script(const std::string& path);

  [[nodiscard]] std::vector<RecordedRequest> requests() const;
  [[nodiscard]] std::vector<RecordedRequest> requests_to(std::string_view path) const;
  [[nodiscard]] std::vector<Report> reports() const;
  // Forgets the recorded requests and reports (scripts stay).
  void clear_records();

  // The first recorded request (earlier ones included) that matches; nullopt
  // when none has come within `timeout`.
  [[nodiscard]] std::optional<RecordedRequest> wait_for_request(
      const std::function<bool(const RecordedRequest&)>& match, std::chrono::milliseconds timeout);
  [[nodiscard]] std::optional<RecordedRequest> wait_for_request(std::string_view path,
                                                                std::chrono::milliseconds timeout);
  [[nodiscard]] std::optional<Report> wait_for_report(
      const std::function<bool(const Report&)>& match, std::chrono::milliseconds timeout);
  [[nodiscard]] std::optional<Report> wait_for_report(std::string_view name,
                                                      std::chrono::milliseconds timeout);
  [[nodiscard]] bool has_report(std::string_view name) const;

  // Called on a server thread after each request or report is recorded; a
  // test that runs a GLib main loop uses it to wake the loop up.
  void on_record(std::function<void()> callback);

 private:
  explicit TestServer(ServerOptions options);

  void handle(const httplib::Request& request, httplib::Response& response);
  void answer_scripted(const ScriptedResponse& scripted, httplib::Response& response);
  void answer_page(const RecordedRequest& request, httplib::Response& response) const;
  void record(RecordedRequest request, bool is_report);
  // Sleeps up to `delay`; false when the server is stopping.
  bool pause(std::chrono::milliseconds delay);
  [[nodiscard]] std::optional<ScriptedResponse> scripted_for(const std::string& path);
  // The first of `records` (guarded by mutex_) that matches, waiting for
  // new ones up to `timeout`.
  template <typename Record>
  std::optional<Record> wait_for_first(const std::vector<Record>& records,
                                       const std::function<bool(const Record&)>& match,
                                       std::chrono::milliseconds timeout);

  ServerOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::vector<RecordedRequest> requests_;
  std::vector<Report> reports_;
  std::map<std::string, ScriptedResponse, std::less<>> scripts_;
  std::map<std::string, std::deque<ScriptedResponse>, std::less<>> once_scripts_;
  std::function<void()> on_record_;
};

}  // namespace e2e
