/*
 * Runs an HTTP or HTTPS server inside the test process and keeps a record of what clients send it.
 * One handler takes requests for any path: it records the request first, then answers from a
 * script for that path, with the fixed report answer, or with a page from disk, in that order.
 * Handlers run on worker threads while tests call in from their own, so records, scripts, the
 * callback and the stop flag share one mutex. One condition variable wakes both tests waiting for
 * a record and handlers sleeping through a scripted delay.
 */
#include "tests/e2e/support/test_server.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <httplib.h>

#include "build_settings.h"
#include "tests/e2e/support/sandbox_env.h"

namespace e2e {
namespace {

// Compared with the undecoded path without its query, so "/__report?x=1" counts and a
// percent-encoded spelling does not.
constexpr std::string_view kReportPath = "/__report";
// Bounds how long stop() waits for idle keep-alive connections.
constexpr time_t kKeepAliveSeconds = 1;
// Endless bodies and delays each hold a worker, and the engine keeps several
// connections per host open; the library's default pool is too small.
constexpr std::size_t kWorkerThreads = 48;

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // tolower() is undefined for negative values other than EOF, and a plain char above 0x7F can
    // be negative, hence the casts.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Goes by the last extension alone, in either letter case: "app.min.JS" is served as JavaScript.
// The returned view points at a string literal, so it stays valid after the call.
std::string_view content_type_for(const std::filesystem::path& file) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".wasm", "application/wasm"},
  };
  const std::string ext = file.extension().string();
  for (const auto& [suffix, type] : kTypes) {
    if (equal_ignoring_case(ext, suffix)) return type;
  }
  return "application/octet-stream";
}

// Gives nullopt just when the file cannot be opened; an empty file gives an empty string, which
// answer_page() serves as a normal page.
std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

// The file a request path names inside `root`, or nullopt when it names
// none or would leave the folder ("/../x", "%2e%2e").
std::optional<std::filesystem::path> page_file(const std::filesystem::path& root,
                                               std::string_view decoded_path) {
  if (decoded_path.empty() || decoded_path.front() != '/') return std::nullopt;
  const std::filesystem::path relative =
      std::filesystem::path(decoded_path.substr(1)).lexically_normal();
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  std::filesystem::path file = root / relative;
  // The error_code overloads make a missing path answer false instead of throwing inside a
  // handler. "/" leaves `relative` empty, so it names the root folder and ends up at its
  // index.html.
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) file /= "index.html";
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return file;
}

Headers headers_of(const httplib::Request& request) {
  Headers out;
  out.reserve(request.headers.size());
  // The library keeps headers in a multimap, so a header sent twice arrives here as two pairs.
  for (const auto& [name, value] : request.headers) {
    // The library adds these for its own bookkeeping; no client sent them.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
        name == "LOCAL_PORT") {
      continue;
    }
    out.emplace_back(name, value);
  }
  return out;
}

// The raw query as sent: the library hands over the decoded parameters only.
std::string raw_query(const httplib::Request& request) {
  const auto mark = request.target.find('?');
  return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

std::string raw_path(const httplib::Request& request) {
  const auto mark = request.target.find('?');
  // Without a '?' `mark` is npos, and substr() then takes the whole target.
  return request.target.substr(0, mark);
}

}  // namespace

std::optional<std::string> find_header(const Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equal_ignoring_case(key, name)) return value;
  }
  return std::nullopt;
}

std::filesystem::path ServerOptions::default_pages_dir() { return ORVEL_E2E_PAGES_DIR; }

TestServer::TestServer(ServerOptions options) : options_(std::move(options)) {}

std::expected<std::unique_ptr<TestServer>, std::string> TestServer::start(ServerOptions options) {
  // Owned from the start, so every early return below runs the destructor; stop() copes with a
  // server or thread that does not exist yet. The object also stays at one heap address, which the
  // handler and the thread rely on when they keep a raw pointer to it.
  std::unique_ptr<TestServer> self(new TestServer(std::move(options)));
  const ServerOptions& opts = self->options_;

  if (opts.tls == Tls::None) {
    self->server_ = std::make_unique<httplib::Server>();
  } else {
    auto paths = sandbox_paths();
    if (!paths) return std::unexpected(paths.error());
    const bool trusted = opts.tls == Tls::Trusted;
    const std::string cert = (trusted ? paths->cert : paths->untrusted_cert).string();
    const std::string key = (trusted ? paths->key : paths->untrusted_key).string();
    auto server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    // A bad certificate or key does not make the constructor throw; it leaves a server that
    // is_valid() reports as unusable.
    if (!server->is_valid()) {
      return std::unexpected("test server: cannot load the certificate " + cert + " and key " +
                             key);
    }
    self->server_ = std::move(server);
  }

  httplib::Server& server = *self->server_;
  // The library owns and deletes the pool it is given.
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  server.set_keep_alive_timeout(kKeepAliveSeconds);
  // The library's default adds SO_REUSEPORT, with which a second server on
  // the same port silently takes half of the connections.
  server.set_socket_options([](socket_t sock) {
    const int on = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  });
  TestServer* raw = self.get();
  const auto handler = [raw](const httplib::Request& request, httplib::Response& response) {
    raw->handle(request, response);
  };
  // The pattern matches any path, so handle() does all the choosing. The library passes HEAD
  // requests to the GET handlers too.
  server.Get(".*", handler);
  server.Post(".*", handler);
  server.Put(".*", handler);
  server.Patch(".*", handler);
  server.Delete(".*", handler);
  server.Options(".*", handler);

  // Binding happens on the caller's thread, so a taken port comes back as an error from start()
  // instead of being lost in the server thread.
  if (!server.bind_to_port(opts.address, opts.port)) {
    return std::unexpected("test server: cannot listen on " + opts.address + ":" +
                           std::to_string(opts.port) + " (inside the sandbox? is the port taken?)");
  }
  self->thread_ = std::thread([raw] { raw->server_->listen_after_bind(); });
  // stop() does nothing until the server runs, so wait for that here.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!server.is_running()) {
    if (Clock::now() > deadline) {
      self->stop();
      return std::unexpected("test server: did not start within 5 s");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return self;
}

TestServer::~TestServer() { stop(); }

// The order matters. Handlers asleep in pause() occupy workers that the library joins while
// shutting down, so the flag and the wake-up come first; otherwise a scripted delay of a minute
// would hold up the join for that minute. Setting the flag under the mutex keeps a handler from
// missing the wake-up between its check and its sleep. A second call, such as the destructor's
// after an explicit stop, finds nothing left to join. The flag is not reset, so a stopped server
// cannot be reused.
void TestServer::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string TestServer::origin(std::string_view host) const {
  const bool tls = options_.tls != Tls::None;
  std::string out = tls ? "https://" : "http://";
  out += host.empty() ? build_settings::kPanelHost : host;
  if (options_.port != (tls ? 443 : 80)) out += ":" + std::to_string(options_.port);
  return out;
}

std::string TestServer::url(std::string_view path, std::string_view host) const {
  return origin(host) + std::string(path);
}

// The key is matched against the path as sent, so a file name with a space has to be scripted as
// "%20". A request already being answered keeps its own copy of the old response.
void TestServer::script(const std::string& path, ScriptedResponse response) {
  std::lock_guard lock(mutex_);
  scripts_.insert_or_assign(path, std::move(response));
}

void TestServer::script_once(const std::string& path, ScriptedResponse response) {
  std::lock_guard lock(mutex_);
  once_scripts_[path].push_back(std::move(response));
}

// Drops the queued one-time responses as well as the standing one.
void TestServer::clear_script(const std::string& path) {
  std::lock_guard lock(mutex_);
  scripts_.erase(path);
  once_scripts_.erase(path);
}

// Returns a copy because server threads go on appending, which may move the elements of the
// vector.
std::vector<RecordedRequest> TestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<RecordedRequest> TestServer::requests_to(std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> out;
  for (const auto& request : requests_) {
    if (request.path == path) out.push_back(request);
  }
  return out;
}

std::vector<Report> TestServer::reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

// The predicate runs once before any sleep, so a record that is already there is found even with a
// zero timeout. `records` is passed as a reference and read only under the lock, and the match is
// copied out before the lock is released. `match` runs with the mutex held: it must not call this
// server's locking methods, since the mutex is not recursive.
template <typename Record>
std::optional<Record> TestServer::wait_for_first(const std::vector<Record>& records,
                                                 const std::function<bool(const Record&)>& match,
                                                 std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  std::optional<Record> found;
  changed_.wait_for(lock, timeout, [&] {
    const auto it = std::ranges::find_if(records, match);
    if (it == records.end()) return false;
    found = *it;
    return true;
  });
  return found;
}

// Needed before a test waits for a name or path it has already seen, because the waits accept old
// records too.
void TestServer::clear_records() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  reports_.clear();
}

std::optional<RecordedRequest> TestServer::wait_for_request(
    const std::function<bool(const RecordedRequest&)>& match, std::chrono::milliseconds timeout) {
  return wait_for_first(requests_, match, timeout);
}

std::optional<RecordedRequest> TestServer::wait_for_request(std::string_view path,
                                                            std::chrono::milliseconds timeout) {
  return wait_for_request([path](const RecordedRequest& r) { return r.path == path; }, timeout);
}

std::optional<Report> TestServer::wait_for_report(const std::function<bool(const Report&)>& match,
                                                  std::chrono::milliseconds timeout) {
  return wait_for_first(reports_, match, timeout);
}

std::optional<Report> TestServer::wait_for_report(std::string_view name,
                                                  std::chrono::milliseconds timeout) {
  return wait_for_report([name](const Report& r) { return r.name == name; }, timeout);
}

bool TestServer::has_report(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return std::ranges::any_of(reports_, [name](const Report& r) { return r.name == name; });
}

// Replacing the callback does not halt a call already under way, as record() runs its own copy
// outside the lock. Whatever it captures must live long enough for that.
void TestServer::on_record(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  on_record_ = std::move(callback);
}

void TestServer::record(RecordedRequest request, bool is_report) {
  // Called after the lock is released, so the callback may itself use requests() or has_report()
  // without deadlocking.
  std::function<void()> callback;
  {
    std::lock_guard lock(mutex_);
    if (is_report) {
      Report report;
      if (auto body = platform::json_parse(request.body)) {
        if (const std::string* name = platform::json_string(*body, "name")) report.name = *name;
        report.body = std::move(*body);
      }
      // Copied here because the request is moved into requests_ just below: a report shows up in
      // both lists, and under one lock no reader sees it in only one.
      report.request = request;
      reports_.push_back(std::move(report));
    }
    requests_.push_back(std::move(request));
    callback = on_record_;
  }
  changed_.notify_all();
  if (callback) callback();
}

// New records notify the same condition variable; the predicate then sends the sleeper back for
// the rest of its delay. A zero delay just reads the flag.
bool TestServer::pause(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  return !changed_.wait_for(lock, delay, [this] { return stopping_; });
}

// With A and B queued and S standing, four requests get A, B, S, S. Taking the front under the
// lock keeps two concurrent requests from getting the same queued response. A used-up queue stays
// in the map, hence the test for empty.
std::optional<ScriptedResponse> TestServer::scripted_for(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (auto it = once_scripts_.find(path); it != once_scripts_.end() && !it->second.empty()) {
    ScriptedResponse next = std::move(it->second.front());
    it->second.pop_front();
    return next;
  }
  if (auto it = scripts_.find(path); it != scripts_.end()) return it->second;
  return std::nullopt;
}

void TestServer::handle(const httplib::Request& request, httplib::Response& response) {
  RecordedRequest recorded{
      .method = request.method,
      .path = raw_path(request),
      .query = raw_query(request),
      .headers = headers_of(request),
      .body = request.body,
      .port = options_.port,
      .at = Clock::now(),
  };
  const bool is_report = recorded.path == kReportPath;
  // Recorded before any scripted delay, so a test can see a request whose answer is still held
  // back. A preflight OPTIONS is listed as a request but is no report.
  record(recorded, is_report && request.method == "POST");

  // Scripts win over the built-in answers, so a test can make "/__report" itself fail while its
  // reports are still collected.
  if (auto scripted = scripted_for(recorded.path)) {
    answer_scripted(*scripted, response);
    return;
  }
  if (is_report) {
    // Test pages of any test origin may report, with or without a preflight.
    response.status = 204;
    response.set_header("Access-Control-Allow-Origin", "*");
    response.set_header("Access-Control-Allow-Methods", "POST");
    response.set_header("Access-Control-Allow-Headers", "Content-Type");
    return;
  }
  answer_page(recorded, response);
}

void TestServer::answer_page(const RecordedRequest& request, httplib::Response& response) const {
  if (request.method != "GET" && request.method != "HEAD") {
    response.status = 405;
    return;
  }
  // `false` leaves '+' as a plus sign, since it stands for a space only in form-encoded text.
  const auto file = page_file(options_.pages_dir, httplib::detail::decode_url(request.path, false));
  std::optional<std::string> text = file ? read_file(*file) : std::nullopt;
  if (!text) {
    response.status = 404;
    response.set_content("no such test page: " + request.path, "text/plain; charset=utf-8");
    return;
  }
  // Every test sees the page as it is on disk now.
  response.set_header("Cache-Control", "no-store");
  response.set_content(std::move(*text), std::string(content_type_for(*file)));
}

void TestServer::answer_scripted(const ScriptedResponse& scripted, httplib::Response& response) {
  // The library sends the status line after the handler returns, so sleeping here holds back the
  // whole answer.
  if (!pause(scripted.head_delay)) {
    response.status = 503;
    return;
  }
  response.status = scripted.status;
  // set_header() adds instead of replacing, so two Set-Cookie entries both go out.
  for (const auto& [name, value] : scripted.headers) response.set_header(name, value);

  // piece_interval alone does not count as pacing: a body sent whole has no gaps to fill.
  const bool paced = scripted.body_delay.count() > 0 || scripted.piece_bytes > 0;
  if (!paced && !scripted.endless) {
    response.set_content(scripted.body, scripted.content_type);
    return;
  }

  // Writes the body from `offset` on, paced; false aborts the connection.
  auto send_body = [this, scripted](std::size_t offset, httplib::DataSink& sink) {
    // The library calls this after handle() has returned, when the caller's script is gone, so the
    // lambda carries its own copy. The delay belongs to offset 0, so a call that resumes later in
    // the body does not repeat it.
    if (offset == 0 && !pause(scripted.body_delay)) return false;
    const std::size_t piece =
        scripted.piece_bytes == 0 ? scripted.body.size() : scripted.piece_bytes;
    while (offset < scripted.body.size()) {
      // Ten bytes in pieces of 4 go out as 4, 4 and 2, with a pause after the first and second but
      // none after the last.
      const std::size_t n = std::min(piece, scripted.body.size() - offset);
      if (!sink.write(scripted.body.data() + offset, n)) return false;
      offset += n;
      if (offset < scripted.body.size() && !pause(scripted.piece_interval)) return false;
    }
    return true;
  };

  if (scripted.endless) {
    response.set_chunked_content_provider(
        scripted.content_type, [this, scripted, send_body](std::size_t, httplib::DataSink& sink) {
          // No path returns true, so the library does not call again and the body is not sent
          // twice. The response ends by dropping the connection, without a closing chunk.
          if (!send_body(0, sink)) return false;
          const std::string filler(scripted.piece_bytes == 0 ? 1024 : scripted.piece_bytes, ' ');
          // Ends only when the client stops reading or the server stops.
          while (pause(scripted.piece_interval)) {
            if (!sink.is_writable() || !sink.write(filler.data(), filler.size())) return false;
          }
          return false;
        });
    return;
  }
  // The length is known here, so the client gets a Content-Length. One call sends everything from
  // `offset` to the end, whatever length the library asks for.
  response.set_content_provider(
      scripted.body.size(), scripted.content_type,
      [send_body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        return send_body(offset, sink);
      });
}

}  // namespace e2e
