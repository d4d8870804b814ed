// A page of the main window hands the shell an installer in chunks, hears
// the progress and installs it; the shell starts it only with the
// publisher's signature and then ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "build_settings.h"
#include "platform/json/json.h"
#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/fake_programs.h"
#include "tests/e2e/support/start_server.h"
#include "tests/e2e/support/test_server.h"

namespace {

using namespace std::chrono_literals;
using e2e::Child;
using platform::Json;

const std::filesystem::path kInstallers = ORVEL_TEST_INSTALLERS_DIR;
const std::string kPanel = "https://" + std::string(build_settings::kPanelHost);
// Covers everything up to a report: the shell's launch, the page load and the upload.
constexpr auto kReport = 60s;

// A file that cannot be opened reads as an empty string, not as an error.
std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// An empty TMPDIR counts as unset. The paths the tests expect from the shell are built on this
// folder, so both have to arrive at the same one.
std::filesystem::path temp_dir() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

std::filesystem::path download_folder() { return temp_dir() / "orvel-update"; }

// Lets the JSON plan travel as one query value: '{' becomes "%7B" and '"' becomes "%22". Text
// beyond ASCII is encoded byte by byte, and the unsigned loop variable keeps those bytes in the
// range 0 to 255 for isalnum() and "%02X".
std::string percent_encode(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      // Room for '%', two digits and the terminating null.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Each test gets its own server and launches the real shell on the upload page. The marker file is
// the evidence that an installer ran, and the page's "step-N" reports tell what the shell answered
// to each entry of the plan.
class Update : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = e2e::start_server();
    ASSERT_TRUE(server_);
    marker_ = temp_dir() / "installer-ran";
    // A marker left by an earlier test would pass for a run of this one's installer.
    std::filesystem::remove(marker_);
  }

  // Serves an installer's bytes to the page at /installers/<name>.
  void serve(const std::string& name, std::string bytes) {
    server_->script("/installers/" + name,
                    {.body = std::move(bytes), .content_type = "application/octet-stream"});
  }

  // `plan` is an array with one object for each upload; the page reports on entry 0 as "step-0",
  // and so on.
  void start(const Json& plan) {
    e2e::ChildOptions options;
    options.argv = {ORVEL_SHELL_PATH, kPanel + "/update/upload.html?plan=" +
                                          percent_encode(platform::json_write(plan))};
    options.env = {{"ORVEL_TEST_INSTALLER_MARKER", marker_.string()}};
    auto child = Child::start(std::move(options));
    ASSERT_TRUE(child) << child.error();
    shell_ = std::move(*child);
  }

  // Takes the first report of that name, old ones included, so a second launch within one test
  // needs clear_records() before it. With no report the test is marked failed and goes on with an
  // empty object.
  Json step(int index) {
    auto report = server_->wait_for_report("step-" + std::to_string(index), kReport);
    if (!report) {
      ADD_FAILURE() << "no report of step " << index;
      return Json::object();
    }
    return report->body;
  }

  bool wait_for_marker(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!std::filesystem::exists(marker_) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(20ms);
    }
    // Looks once more after the deadline, to catch a marker that appeared during the last sleep.
    return std::filesystem::exists(marker_);
  }

  std::unique_ptr<e2e::TestServer> server_;
  std::unique_ptr<Child> shell_;
  std::filesystem::path marker_;
};

Json error(const std::string& text) { return Json{{"ok", false}, {"error", text}}; }
Json value(Json v) { return Json{{"ok", true}, {"value", std::move(v)}}; }

TEST_F(Update, AnAppImageHandedOverInChunksIsStartedAndTheShellEnds) {
  const std::string installer = read(kInstallers / "marker.AppImage");
  serve("marker.AppImage", installer);
  // The extra byte keeps a remainder from making a fourth chunk: 10 bytes give pieces of 4, so 4,
  // 4 and 2, where pieces of 3 would leave one byte over.
  const size_t piece = installer.size() / 3 + 1;  // three chunks, the last one shorter
  start(Json::array({{{"name", "Lerimont.AppImage"},
                      {"src", "/installers/marker.AppImage"},
                      {"chunk", piece},
                      {"install", true}}}));
  Json report = step(0);
  const auto reported = std::chrono::steady_clock::now();

  EXPECT_EQ(report["begin"], value((download_folder() / "Lerimont.AppImage").string()));
  Json chunks = Json::array();
  Json events = Json::array();
  // Rebuilds the answer and the progress event expected for each chunk. With 10 bytes in pieces of
  // 4, `received` runs 4, 8, 10 and the percentage 40, 80, 100.
  for (size_t received = 0; received < installer.size();) {
    received = std::min(installer.size(), received + piece);
    chunks.push_back(value(received));
    const auto percent = static_cast<int>(
        std::min(100.0, std::round(100.0 * double(received) / double(installer.size()))));
    // Byte for byte as the page receives it: the keys in their order.
    events.push_back("{\"received\":" + std::to_string(received) +
                     ",\"total\":" + std::to_string(installer.size()) +
                     ",\"percent\":" + std::to_string(percent) + "}");
  }
  EXPECT_EQ(report["chunks"], chunks);
  EXPECT_EQ(report["events"], events);

  ASSERT_EQ(report["install"]["ok"], true) << report["install"];
  const std::filesystem::path started = report["install"]["value"].get<std::string>();
  EXPECT_EQ(started.filename(), "Lerimont.AppImage");
  // The installer is started from a folder of its own inside the download folder, not from the
  // path that "begin" returned.
  EXPECT_EQ(started.parent_path().parent_path(), download_folder());
  EXPECT_EQ(read(started), installer);

  ASSERT_TRUE(wait_for_marker(10s));
  // Only its three standard streams, output and error discarded, no
  // arguments.
  EXPECT_EQ(read(marker_), "argc=1\nstdout=/dev/null\nstderr=/dev/null\nfds=0,1,2,\n");

  auto exit = shell_->wait_for_exit(10s);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->code, 0);
  // The shell ends about 0.9 s after its answer, not at once.
  EXPECT_GE(std::chrono::steady_clock::now() - reported, 500ms);
}

TEST_F(Update, AnInstallerNotSignedByThePublisherNeverRunsAndARetryWorks) {
  const std::string installer = read(kInstallers / "marker.AppImage");
  std::string tampered = installer;
  // Flipping one bit is sure to change the byte and leaves the file's length as it was.
  tampered[tampered.size() - 10] ^= 0x20;  // in the appended payload
  serve("stranger.AppImage", read(kInstallers / "stranger.AppImage"));
  serve("tampered.AppImage", tampered);
  serve("marker.AppImage", installer);
  // All three uploads use the same name, so each one also shows that a refused predecessor does
  // not block it.
  const auto upload = [](const std::string& src) {
    return Json{{"name", "Lerimont.AppImage"},
                {"src", "/installers/" + src},
                {"chunk", 100000},
                {"install", true}};
  };
  start(Json::array(
      {upload("stranger.AppImage"), upload("tampered.AppImage"), upload("marker.AppImage")}));

  EXPECT_EQ(step(0)["install"],
            error("installer signature check failed: not signed by the publisher"));
  EXPECT_EQ(step(1)["install"],
            error("installer signature check failed: the installer was changed after it was "
                  "signed"));
  EXPECT_FALSE(std::filesystem::exists(marker_));

  // The shell has to survive both refusals to get here, since one process works through the whole
  // plan.
  Json retry = step(2);
  EXPECT_EQ(retry["begin"], value((download_folder() / "Lerimont.AppImage").string()));
  ASSERT_EQ(retry["install"]["ok"], true) << retry["install"];
  EXPECT_TRUE(wait_for_marker(10s));
  auto exit = shell_->wait_for_exit(10s);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->code, 0);
}

TEST_F(Update, ADebIsOpenedWithXdgOpen) {
  // Has to be in place before the shell looks for the program.
  ASSERT_TRUE(e2e::install_fake("xdg-open"));
  serve("marker.deb", read(kInstallers / "marker.deb"));
  start(Json::array({{{"name", "lerimont_1.0_all.deb"},
                      {"src", "/installers/marker.deb"},
                      {"chunk", 1000},
                      {"install", true}}}));
  Json report = step(0);
  ASSERT_EQ(report["install"]["ok"], true) << report["install"];
  const std::string started = report["install"]["value"].get<std::string>();
  auto call = e2e::wait_for_fake_call("xdg-open", 10s);
  ASSERT_TRUE(call);
  // The path is the only argument, and it is the same one the page was told.
  EXPECT_EQ(call->args, std::vector<std::string>{started});
  struct stat st {};
  ASSERT_EQ(::stat(started.c_str(), &st), 0);
  // The mask drops the file type bits; what remains is read permission for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0400u);
  auto exit = shell_->wait_for_exit(10s);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->code, 0);
}

TEST_F(Update, WithoutXdgOpenADebIsNotStartedAndTheShellStays) {
  // No fake xdg-open is installed here, so starting it fails with the system's text for a missing
  // file.
  serve("marker.deb", read(kInstallers / "marker.deb"));
  start(Json::array({{{"name", "lerimont.deb"},
                      {"src", "/installers/marker.deb"},
                      {"chunk", 100000},
                      {"install", true}},
                     {{"name", "next.deb"}}}));
  EXPECT_EQ(step(0)["install"], error("Failed to start installer: No such file or directory"));
  // The file is back where the download left it, and the shell still answers.
  EXPECT_EQ(read(download_folder() / "lerimont.deb"), read(kInstallers / "marker.deb"));
  EXPECT_EQ(step(1)["begin"], value((download_folder() / "next.deb").string()));
  // A zero timeout only asks: no exit status means the shell is still running.
  EXPECT_FALSE(shell_->wait_for_exit(0ms));
}

TEST_F(Update, AFolderSomeoneElseCouldReachIsRefused) {
  // The target itself is private, so the link in its place is the one thing left to object to.
  const auto elsewhere = temp_dir() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  ::chmod(elsewhere.c_str(), 0700);
  std::filesystem::create_directory_symlink(elsewhere, download_folder());
  const std::string refused =
      "the download folder " + download_folder().string() + " is not a private folder of this user";
  start(Json::array({{{"name", "a.deb"}}}));
  EXPECT_EQ(step(0)["begin"], error(refused));
  // Nothing may have been written through the link either.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  (void)shell_->end(2s);

  // Removes the link, not the folder it points to. The second case is a real folder with open
  // permissions, set by chmod because the umask would trim the mode given at creation.
  std::filesystem::remove(download_folder());
  std::filesystem::create_directory(download_folder());
  ::chmod(download_folder().c_str(), 0777);
  // Otherwise step(0) would return the first shell's report at once.
  server_->clear_records();
  start(Json::array({{{"name", "a.deb"}}}));
  EXPECT_EQ(step(0)["begin"], error(refused));
  EXPECT_TRUE(std::filesystem::is_empty(download_folder()));
}

TEST_F(Update, BeginOfTheNameOfARunningAppImageSucceeds) {
  // Made private first, as "begin" refuses a folder that others can reach.
  std::filesystem::create_directory(download_folder());
  ::chmod(download_folder().c_str(), 0700);
  const auto running = download_folder() / "Lerimont.AppImage";
  std::filesystem::copy_file(kInstallers / "marker.AppImage", running);
  ::chmod(running.c_str(), 0700);
  // Linux does not let a program file be opened for writing while it is being executed, so "begin"
  // cannot count on simply truncating the old file.
  auto copy = Child::start({.argv = {running.string()},
                            .env = {{"ORVEL_TEST_INSTALLER_SLEEP", "60"},
                                    {"ORVEL_TEST_INSTALLER_MARKER", std::nullopt}}});
  ASSERT_TRUE(copy) << copy.error();

  start(Json::array({{{"name", "Lerimont.AppImage"}}}));
  EXPECT_EQ(step(0)["begin"], value(running.string()));
  // The name now belongs to an empty file, ready for the first chunk.
  EXPECT_EQ(std::filesystem::file_size(running), 0u);
  (void)(*copy)->end(1s);
}

}  // namespace
