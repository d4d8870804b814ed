// The e2e helpers do what other tests rely on: the test server answers
// scripted paths with the status, headers, body and pacing asked for, serves
// pages and only pages, records requests and reports, and stops promptly
// even mid-response; child processes are captured, bounded and ended.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/fake_programs.h"
#include "tests/e2e/support/sandbox_env.h"
#include "tests/e2e/support/start_server.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;
using e2e::ScriptedResponse;
using e2e::ServerOptions;
using e2e::start_server;
using e2e::TestServer;
using e2e::Tls;
using Clock = std::chrono::steady_clock;

// One Fetch is filled from three sides: on_header and on_body write to it while the transfer runs,
// and fetch() sets the rest before and after. The time points come from one steady clock, so their
// differences give the server's pacing as the client saw it.
struct Fetch {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::string headers;
  std::string content_type;
  Clock::time_point started;
  Clock::time_point head_at;        // when the head was complete
  Clock::time_point first_body_at;  // when the first body byte came
  std::size_t body_callbacks = 0;
  std::size_t stop_after = 0;  // non-zero: abort once this many body bytes came
};

size_t on_header(char* data, size_t size, size_t count, void* out) noexcept {
  auto* fetch = static_cast<Fetch*>(out);
  fetch->headers.append(data, size * count);
  // libcurl hands over one complete header line per call, so a two-byte call is the bare CR LF
  // that ends the head.
  if (size * count == 2) fetch->head_at = Clock::now();  // the empty line
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* out) noexcept {
  auto* fetch = static_cast<Fetch*>(out);
  if (fetch->body_callbacks++ == 0) fetch->first_body_at = Clock::now();
  fetch->body.append(data, size * count);
  // Returning 0 for a non-empty chunk makes libcurl abort with CURLE_WRITE_ERROR. The append comes
  // first, so `body` holds at least `stop_after` bytes by then, and maybe part of a chunk more.
  if (fetch->stop_after != 0 && fetch->body.size() >= fetch->stop_after) return 0;
  return size * count;
}

struct FetchOptions {
  std::string method = "GET";
  std::string body{};
  std::size_t stop_after = 0;
  long timeout_s = 20;
};

Fetch fetch(const std::string& url, const FetchOptions& options = {}) {
  Fetch out;
  out.stop_after = options.stop_after;
  using Easy = std::unique_ptr<CURL, decltype([](CURL* c) { curl_easy_cleanup(c); })>;
  Easy curl(curl_easy_init());
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // Paths such as "/../x" must reach the server as they are.
  curl_easy_setopt(curl.get(), CURLOPT_PATH_AS_IS, 1L);
  // This changes only the method word in the request line. For POST the option below is what makes
  // libcurl send a body and its default form Content-Type.
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, options.method.c_str());
  if (options.method == "POST") {
    // libcurl keeps this pointer without copying and measures the text up to its first zero byte.
    // `options` outlives the transfer; a body with a zero inside would be cut short.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, options.body.c_str());
  }
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &out);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &out);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, options.timeout_s);
  out.started = Clock::now();
  out.code = curl_easy_perform(curl.get());
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &out.status);
  char* type = nullptr;
  curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_TYPE, &type);
  // The pointer belongs to the curl handle, so the text is copied before the handle goes. It is
  // null when the response had no Content-Type, which leaves `content_type` empty.
  if (type != nullptr) out.content_type = type;
  return out;
}

TEST(TestServer, ScriptedPathAnswersWithItsStatusHeadersAndBody) {
  auto server = start_server();
  ASSERT_TRUE(server);
  // The script is set for the bare path, yet it answers a request with a query. The query is
  // recorded apart and undecoded: %20 stays %20.
  server->script(
      "/api/sso/ticket",
      {.status = 201, .body = R"({"ticket":"t-1"})", .headers = {{"X-Scripted", "yes"}}});
  const auto got =
      fetch(server->url("/api/sso/ticket?a=1&b=%20"), {.method = "POST", .body = R"({"x":2})"});
  ASSERT_EQ(got.code, CURLE_OK) << curl_easy_strerror(got.code);
  EXPECT_EQ(got.status, 201);
  EXPECT_EQ(got.body, R"({"ticket":"t-1"})");
  EXPECT_EQ(got.content_type, "application/json");
  EXPECT_NE(got.headers.find("X-Scripted: yes"), std::string::npos);

  const auto request = server->wait_for_request("/api/sso/ticket", 5s);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(request->query, "a=1&b=%20");
  EXPECT_EQ(request->body, R"({"x":2})");
  EXPECT_EQ(request->header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request->port, 443);
}

// The standing script is set first and still answers last. The one-shots are used up in order, 500
// then 503; after that 200 repeats until clear_script, and the path falls back to 404.
TEST(TestServer, OneShotScriptsGoFirstInTheirOrderThenTheStandingOne) {
  auto server = start_server();
  ASSERT_TRUE(server);
  server->script("/api/auth/refresh", {.status = 200});
  server->script_once("/api/auth/refresh", {.status = 500});
  server->script_once("/api/auth/refresh", {.status = 503});
  for (long expected : {500L, 503L, 200L, 200L}) {
    EXPECT_EQ(fetch(server->url("/api/auth/refresh")).status, expected);
  }
  server->clear_script("/api/auth/refresh");
  EXPECT_EQ(fetch(server->url("/api/auth/refresh")).status, 404);
}

TEST(TestServer, HeadDelayHoldsBackTheStatusLine) {
  auto server = start_server();
  ASSERT_TRUE(server);
  server->script("/api/sso/client-session", {.body = "{}", .head_delay = 400ms});
  const auto got = fetch(server->url("/api/sso/client-session"));
  ASSERT_EQ(got.code, CURLE_OK);
  // Timed from before the connection is made, so connecting and the TLS handshake can only
  // lengthen the gap; a slow machine cannot make this fail.
  EXPECT_GE(got.head_at - got.started, 400ms);
}

TEST(TestServer, BodyDelayComesBetweenTheHeadAndTheBody) {
  auto server = start_server();
  ASSERT_TRUE(server);
  server->script("/api/auth/logout", {.body = R"({"ok":true})", .body_delay = 400ms});
  const auto got = fetch(server->url("/api/auth/logout"));
  ASSERT_EQ(got.code, CURLE_OK);
  EXPECT_EQ(got.body, R"({"ok":true})");
  // The limit is 50 ms under the scripted 400 ms: the client stamps the head when it arrives, so a
  // late head shortens the gap it measures.
  EXPECT_GE(got.first_body_at - got.head_at, 350ms);
}

TEST(TestServer, PiecesTrickleTheWholeBody) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const std::string body = "0123456789abcdefghij";
  server->script("/slow", {.body = body, .piece_bytes = 4, .piece_interval = 60ms});
  const auto got = fetch(server->url("/slow"));
  ASSERT_EQ(got.code, CURLE_OK);
  EXPECT_EQ(got.body, body);
  // 20 bytes in pieces of 4 make 5 pieces with 4 pauses between them, so at least 4 * 60 = 240 ms.
  // The callbacks may be fewer than 5, as pieces can reach the client joined together.
  EXPECT_GE(Clock::now() - got.started, 4 * 60ms);
  EXPECT_GE(got.body_callbacks, 2u);
}

TEST(TestServer, EndlessBodyKeepsComingUntilTheClientStopsReading) {
  auto server = start_server();
  ASSERT_TRUE(server);
  server->script(
      "/api/sso/ticket",
      {.body = R"({"ticket":")", .piece_bytes = 64 * 1024, .piece_interval = 1ms, .endless = true});
  // At 64 KiB a piece, 4 MiB takes 64 pieces, with 1 ms between them. Had the body ended normally
  // before that, the code would be CURLE_OK instead of the write error.
  const auto got = fetch(server->url("/api/sso/ticket"), {.stop_after = 4 * 1024 * 1024});
  EXPECT_EQ(got.code, CURLE_WRITE_ERROR);
  EXPECT_GE(got.body.size(), 4u * 1024 * 1024);
  EXPECT_TRUE(got.body.starts_with(R"({"ticket":")"));

  const auto before = Clock::now();
  server->stop();
  EXPECT_LT(Clock::now() - before, 5s);
}

TEST(TestServer, StopEndsAResponseThatWouldHangForAMinute) {
  auto server = start_server();
  ASSERT_TRUE(server);
  server->script("/hang", {.head_delay = 60s});
  Fetch got;
  std::thread client([&] { got = fetch(server->url("/hang"), {.timeout_s = 30}); });
  // Stopping earlier could find no request to interrupt; this makes sure that it has arrived.
  ASSERT_TRUE(server->wait_for_request("/hang", 10s));

  const auto before = Clock::now();
  server->stop();
  EXPECT_LT(Clock::now() - before, 5s);
  // `got` is written by the client thread, so it may be read only after the join.
  client.join();
  EXPECT_NE(got.status, 200);
}

TEST(TestServer, ServesPagesWithTheirContentTypesAndNothingOutsideTheFolder) {
  auto server = start_server();
  ASSERT_TRUE(server);
  struct Case {
    std::string path;
    long status;
    std::string content_type;
  };
  const Case kCases[] = {
      {"/", 200, "text/html; charset=utf-8"},
      {"/sandbox/", 200, "text/html; charset=utf-8"},
      {"/sandbox/index.html?x=1", 200, "text/html; charset=utf-8"},
      {"/__e2e/report.js", 200, "text/javascript; charset=utf-8"},
      {"/missing.html", 404, ""},
      // The page folder's parent holds the test sources.
      {"/../CMakeLists.txt", 404, ""},
      {"/%2e%2e/CMakeLists.txt", 404, ""},
      {"/sandbox/../../CMakeLists.txt", 404, ""},
  };
  // Relies on fetch() sending paths as they are: libcurl would otherwise fold the dot segments
  // away, and the `..` rows would not test the server.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    const auto got = fetch(server->url(c.path));
    ASSERT_EQ(got.code, CURLE_OK);
    EXPECT_EQ(got.status, c.status);
    if (c.status == 200) {
      EXPECT_EQ(got.content_type, c.content_type);
    }
    // Checked for every row whatever its status, so a 404 that still carried this text would fail
    // too.
    EXPECT_EQ(got.body.find("orvel_add_e2e"), std::string::npos);
  }
  EXPECT_EQ(fetch(server->url("/"), {.method = "DELETE"}).status, 405);
}

TEST(TestServer, CollectsReportsByName) {
  auto server = start_server();
  ASSERT_TRUE(server);
  const auto got =
      fetch(server->url("/__report"), {.method = "POST", .body = R"({"name":"ready","n":3})"});
  EXPECT_EQ(got.status, 204);
  EXPECT_NE(got.headers.find("Access-Control-Allow-Origin: *"), std::string::npos);
  // A body that is no JSON is still kept as a report, with an empty name and the raw text in its
  // request, so two reports are expected below, in the order they came.
  fetch(server->url("/__report"), {.method = "POST", .body = "not json"});

  const auto report = server->wait_for_report("ready", 5s);
  ASSERT_TRUE(report);
  EXPECT_EQ(platform::json_int64(report->body, "n"), 3);
  EXPECT_TRUE(server->has_report("ready"));
  EXPECT_FALSE(server->wait_for_report("never", 50ms));

  const auto all = server->reports();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].name, "");
  EXPECT_EQ(all[1].request.body, "not json");
  server->clear_records();
  EXPECT_TRUE(server->reports().empty());
  EXPECT_TRUE(server->requests().empty());
}

TEST(TestServer, WaitForRequestSeesOneThatComesLater) {
  auto server = start_server();
  ASSERT_TRUE(server);
  std::thread client([&] {
    // The pause lets the wait below begin before the request exists, so the waiting itself is
    // tested and not just a look at old records.
    std::this_thread::sleep_for(200ms);
    fetch(server->url("/later"));
  });
  const auto request = server->wait_for_request(
      [](const e2e::RecordedRequest& r) { return r.path == "/later"; }, 10s);
  // Joined before the check: a std::thread destroyed while joinable ends the whole process.
  client.join();
  EXPECT_TRUE(request);
  EXPECT_EQ(server->requests_to("/later").size(), 1u);
}

TEST(TestServer, OriginsNameTheirPortAndScheme) {
  auto https = start_server();
  auto other = start_server({.port = 8443});
  auto plain = start_server({.port = 8080, .tls = Tls::None});
  ASSERT_TRUE(https && other && plain);
  // 443 is the default port of https and is left out of the origin; 8443 for https and 8080 for
  // http are not defaults and must show.
  EXPECT_EQ(https->origin(), "https://panel.orvel.example");
  EXPECT_EQ(https->url("/x", "a.orvel.example"), "https://a.orvel.example/x");
  EXPECT_EQ(other->origin(), "https://panel.orvel.example:8443");
  EXPECT_EQ(plain->origin(), "http://panel.orvel.example:8080");
  EXPECT_EQ(fetch(other->url("/")).status, 200);
  EXPECT_EQ(fetch(plain->url("/")).status, 200);
  EXPECT_TRUE(https->requests().empty());
}

TEST(TestServer, ASecondServerOnATakenPortFailsWithAReason) {
  auto first = start_server();
  ASSERT_TRUE(first);
  // `first` stays alive to the end of the test and holds the port. The error text must name that
  // port.
  auto second = TestServer::start();
  ASSERT_FALSE(second);
  EXPECT_NE(second.error().find("443"), std::string::npos);
}

// ---------------------------------------------------------------------------

TEST(Child, RunToEndGivesTheExitCodeAndBothStreams) {
  auto result = e2e::run_to_end({.argv = {"sh", "-c", "echo out; echo err >&2; exit 3"}}, 10s);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->status.code, 3);
  EXPECT_EQ(result->status.signal, 0);
  EXPECT_EQ(result->out, "out\n");
  EXPECT_EQ(result->err, "err\n");
}

TEST(Child, EnvironmentChangesSetAndRemoveVariables) {
  // `${HOME-unset}` gives `unset` only when HOME does not exist; an empty HOME would give nothing.
  // So the output proves that nullopt removes the variable rather than emptying it.
  auto result = e2e::run_to_end({.argv = {"sh", "-c", "echo \"$ORVEL_E2E_X-${HOME-unset}\""},
                                 .env = {{"ORVEL_E2E_X", "set"}, {"HOME", std::nullopt}}},
                                10s);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out, "set-unset\n");
}

TEST(Child, RunsInTheFolderAsked) {
  auto result = e2e::run_to_end({.argv = {"pwd"}, .cwd = "/"}, 10s);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out, "/\n");
}

TEST(Child, AProgramThatDoesNotExistIsAnError) {
  // A missing program shows up as a failed start, not as a child that exits with a code. An empty
  // argv is refused the same way.
  EXPECT_FALSE(e2e::Child::start({.argv = {"/nonexistent/orvel-e2e-program"}}));
  EXPECT_FALSE(e2e::Child::start({}));
}

TEST(Child, TheProgramIsLookedUpOnTheChildsOwnPath) {
  const auto sandbox = e2e::sandbox_paths();
  ASSERT_TRUE(sandbox) << sandbox.error();
  const std::filesystem::path dir = sandbox->root / "tmp" / "child-path";
  std::filesystem::create_directories(dir);
  const auto tool = dir / "orvel-e2e-only-here";
  {
    // The inner block closes the file before it is run: Linux refuses to execute a file still open
    // for writing, and the text might still sit in the buffer.
    std::ofstream script(tool);
    script << "#!/bin/sh\necho found\n";
  }
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);

  auto found = e2e::run_to_end(
      {.argv = {"orvel-e2e-only-here"}, .env = {{"PATH", dir.string() + ":/usr/bin:/bin"}}}, 10s);
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(found->out, "found\n");
  // And a PATH without the program hides one that this process would find.
  EXPECT_FALSE(e2e::Child::start({.argv = {"sh"}, .env = {{"PATH", dir.string()}}}));
}

TEST(Child, WaitsAreBounded) {
  auto child = e2e::Child::start({.argv = {"sleep", "60"}});
  ASSERT_TRUE(child) << child.error();
  const auto before = Clock::now();
  // Both waits give up after 100 ms and leave the child running; end() then stops it, and since
  // sleep does not handle SIGTERM, that is the signal reported.
  EXPECT_FALSE((*child)->wait_for_exit(100ms));
  EXPECT_FALSE((*child)->wait_for_output(e2e::Stream::Out, "never", 100ms));
  EXPECT_LT(Clock::now() - before, 5s);
  EXPECT_TRUE((*child)->running());
  const auto status = (*child)->end();
  EXPECT_EQ(status.signal, SIGTERM);
  EXPECT_FALSE((*child)->running());
}

TEST(Child, EndKillsAChildThatIgnoresSigterm) {
  // An ignored signal stays ignored across exec, so the sleep that replaces the shell ignores
  // SIGTERM too. `ready` comes after the trap; without waiting for it, SIGTERM could arrive while
  // the shell still dies of it.
  auto child = e2e::Child::start({.argv = {"sh", "-c", "trap '' TERM; echo ready; exec sleep 60"}});
  ASSERT_TRUE(child) << child.error();
  ASSERT_TRUE((*child)->wait_for_output(e2e::Stream::Out, "ready", 10s));
  // end() gives SIGTERM 200 ms, then SIGKILL follows. The code keeps to the shell's custom of 128
  // plus the signal: 128 + 9 = 137.
  const auto status = (*child)->end(200ms);
  EXPECT_EQ(status.signal, SIGKILL);
  EXPECT_EQ(status.code, 128 + SIGKILL);
}

TEST(Child, WaitForOutputSeesWhatComesLater) {
  auto child = e2e::Child::start({.argv = {"sh", "-c", "sleep 0.2; echo late >&2; exec sleep 60"}});
  ASSERT_TRUE(child) << child.error();
  EXPECT_TRUE((*child)->wait_for_output(e2e::Stream::Err, "late", 10s));
  EXPECT_EQ((*child)->err(), "late\n");
  // Ended by the destructor.
}

// ---------------------------------------------------------------------------

TEST(FakePrograms, RecordEveryCallAndAnswerAsTold) {
  ASSERT_TRUE(e2e::install_fake("spd-say"));
  ASSERT_TRUE(e2e::install_fake("spd-say"));  // twice is fine
  // The && chain makes each step depend on the last: `which` must find the fake, and the first
  // spd-say must exit 0 for the second to run. Each call prints the scripted text, so `said`
  // appears twice.
  auto result = e2e::run_to_end(
      {.argv = {"sh", "-c", "which spd-say >/dev/null && spd-say -r 10 'two words' '' && spd-say"},
       .env = {{"ORVEL_FAKE_SPD_SAY_STDOUT", "said\n"}, {"ORVEL_FAKE_SPD_SAY_EXIT", "0"}}},
      10s);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->status.code, 0) << result->err;
  EXPECT_EQ(result->out, "said\nsaid\n");

  const auto calls = e2e::fake_calls("spd-say");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].program, "spd-say");
  // The arguments are recorded one by one: the space inside `two words` does not split it, and the
  // empty argument is kept rather than dropped.
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"-r", "10", "two words", ""}));
  EXPECT_TRUE(calls[1].args.empty());

  e2e::clear_fake_calls();
  EXPECT_TRUE(e2e::fake_calls().empty());
}

TEST(FakePrograms, ExitStatusAndErrorOutputAreScripted) {
  ASSERT_TRUE(e2e::install_fake("reg"));
  auto result = e2e::run_to_end(
      {.argv = {"reg", "query", "HKCU\\Software\\x"},
       .env = {{"ORVEL_FAKE_REG_EXIT", "1"}, {"ORVEL_FAKE_REG_STDERR", "not found"}}},
      10s);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->status.code, 1);
  EXPECT_EQ(result->err, "not found");
  const auto call = e2e::wait_for_fake_call("reg", 5s);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->args, (std::vector<std::string>{"query", "HKCU\\Software\\x"}));
}

TEST(FakePrograms, WaitForACallThatComesLater) {
  ASSERT_TRUE(e2e::install_fake("xdg-open"));
  auto child = e2e::Child::start({.argv = {"sh", "-c", "sleep 0.3; exec xdg-open /tmp/x.deb"}});
  ASSERT_TRUE(child) << child.error();
  const auto call = e2e::wait_for_fake_call("xdg-open", 10s);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->args, std::vector<std::string>{"/tmp/x.deb"});
  EXPECT_FALSE(e2e::wait_for_fake_call("never-called", 50ms));
}

TEST(FakePrograms, ARemovedFakeIsNoLongerFound) {
  ASSERT_TRUE(e2e::install_fake("orvel-e2e-tool"));
  ASSERT_TRUE(e2e::remove_fake("orvel-e2e-tool"));
  auto result = e2e::run_to_end({.argv = {"sh", "-c", "command -v orvel-e2e-tool"}}, 10s);
  ASSERT_TRUE(result) << result.error();
  EXPECT_NE(result->status.code, 0);
  // install_fake refuses a name with a path in it, and an empty one.
  EXPECT_FALSE(e2e::install_fake("../escape"));
  EXPECT_FALSE(e2e::install_fake(""));
}

}  // namespace
