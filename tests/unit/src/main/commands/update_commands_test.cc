// The three update commands from the page's side: begin, chunks with their
// progress events, and the install that checks, starts and ends the shell.
#include "src/main/commands/update_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "src/main/update/installer_launch.h"
#include "src/main/update/publisher_key.h"
#include "src/main/update_slot.h"
#include "tests/signing/installer_signing.h"
#include "tests/unit/src/main/commands/fake_app.h"
#include "tests/unit/src/main/temp_dir.h"

namespace shell {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kInstallers = ORVEL_TEST_INSTALLERS_DIR "/unit";

// Encodes with the standard alphabet and "=" padding: three bytes become four characters, and a
// remainder of one or two bytes ends in "==" or "=".
std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to uint8_t matter: a plain char from 0x80 up can be negative, and its sign bits
    // would then overwrite the neighbouring bytes.
    const uint32_t n =
        (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(n >> s) & 63];
  }
  if (i < bytes.size()) {
    uint32_t n = uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= uint8_t(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Points TMPDIR at a private folder, so the commands put their downloads below tmp_, and gives the
// fake app an empty UpdateSlot. All calls in a test share app_, which is how a begin, its chunks
// and the install find the same download. No publisher key is present until trust() adds one.
class UpdateCommands : public ::testing::Test {
 protected:
  UpdateCommands() {
    ::setenv("TMPDIR", tmp_.path().c_str(), 1);
    (void)app_->state().emplace<UpdateSlot>();
  }
  // Runs before the members are destroyed, so TMPDIR no longer names the folder when tmp_ goes
  // away.
  ~UpdateCommands() override { ::unsetenv("TMPDIR"); }

  // Each call gets a new CommandCall, so only what app_ holds carries over from one command to the
  // next.
  CommandResult call(CommandResult (*command)(CommandCall&), std::string name,
                     platform::Json args = platform::Json::object()) {
    CommandCall c{.name = std::move(name), .args = std::move(args), .app = app_};
    return command(c);
  }
  CommandResult begin(platform::Json args) {
    return call(orvel_update_begin, "orvel_update_begin", std::move(args));
  }
  CommandResult chunk(std::string data) {
    return call(orvel_update_chunk, "orvel_update_chunk", {{"data", std::move(data)}});
  }
  CommandResult install() { return call(orvel_update_install, "orvel_update_install"); }

  // Reads both halves of the key, the armored text and its fingerprint, from the test installers'
  // folder. A missing file is not handled, since both reads are dereferenced at once.
  void trust(const std::string& key_name) {
    (void)app_->state().manage(
        PublisherKey{.armored = *signing::read_file(kInstallers / (key_name + ".asc")),
                     .fingerprint = *signing::read_file(kInstallers / (key_name + ".fpr"))});
  }

  // Hands `file` over in chunks of `piece` bytes, as a page would.
  void upload(const std::string& filename, const std::string& bytes, size_t piece) {
    // A failed assertion here leaves only this helper, and the calling test goes on. Declaring the
    // total turns on the size comparison in the later install.
    ASSERT_TRUE(begin({{"filename", filename}, {"total", bytes.size()}}));
    // Each piece is encoded by itself, so a piece size that is not a multiple of 3 puts padding in
    // the middle of the upload: 1000 bytes leave a remainder of 1 and end in "==".
    for (size_t at = 0; at < bytes.size(); at += piece) {
      ASSERT_TRUE(chunk(base64(bytes.substr(at, piece))));
    }
  }

  std::filesystem::path folder() const { return tmp_.path() / "orvel-update"; }

  testing::ScopedTempDir tmp_;
  std::shared_ptr<FakeApp> app_ = std::make_shared<FakeApp>();
};

TEST_F(UpdateCommands, BeginAnswersTheFilesPathAndStartsOver) {
  // The folders in front of the name are dropped and the blank is removed, so the file stays
  // inside the update folder.
  auto path = begin({{"filename", "../../tmp/Setup 2.0.EXE"}});
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, platform::Json((folder() / "Setup2.0.EXE").string()));
  EXPECT_EQ(std::filesystem::file_size(folder() / "Setup2.0.EXE"), 0u);

  ASSERT_TRUE(chunk(base64("abc")));
  ASSERT_TRUE(begin({{"filename", "Setup2.0.EXE"}}));  // the same name again: empty again
  EXPECT_EQ(std::filesystem::file_size(folder() / "Setup2.0.EXE"), 0u);
  // The count starts over as well: 2, not 5 with the earlier three bytes included.
  EXPECT_EQ(chunk(base64("de")), CommandResult(platform::Json(2)));
}

TEST_F(UpdateCommands, BeginRefusesBadArgumentsBeforeTouchingAnyFile) {
  // Begins a valid download first, so the end of the test can show that none of the refused calls
  // replaced it.
  ASSERT_TRUE(begin({{"filename", "first.deb"}, {"total", 4}}));
  struct Case {
    platform::Json args;
    std::string error;
  };
  const std::string total_text =
      "invalid args `total` for command `orvel_update_begin`: invalid type: number, expected a "
      "non-negative integer";
  // A total has to be an integer in the JSON itself: 5.0 is refused although its value is whole.
  // The name checks at the end answer with short texts of their own, without the "invalid args"
  // form.
  const Case kCases[] = {
      {platform::Json::object(),
       "invalid args `filename` for command `orvel_update_begin`: command orvel_update_begin "
       "missing required key filename"},
      {{{"filename", 7}},
       "invalid args `filename` for command `orvel_update_begin`: invalid type: number, expected "
       "a string"},
      {{{"filename", "a.deb"}, {"total", 5.0}}, total_text},
      {{{"filename", "a.deb"}, {"total", 5.5}}, total_text},
      {{{"filename", "a.deb"}, {"total", 1e21}}, total_text},
      {{{"filename", "a.deb"}, {"total", -1}}, total_text},
      {{{"filename", "a.deb"}, {"total", "5"}},
       "invalid args `total` for command `orvel_update_begin`: invalid type: string, expected a "
       "non-negative integer"},
      {{{"filename", std::string(129, 'a') + ".deb"}}, "bad installer name"},
      {{{"filename", "app.tar.gz"}}, "unsupported installer kind"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(platform::json_write(c.args));
    EXPECT_EQ(begin(c.args), CommandResult(std::unexpected(c.error)));
  }
  // The first download is still the current one.
  EXPECT_EQ(chunk(base64("abcd")), CommandResult(platform::Json(4)));
  // One entry in the folder means that no refused name left a file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1);
}

TEST_F(UpdateCommands, ChunksAppendAndReportProgressInOrder) {
  ASSERT_TRUE(begin({{"filename", "app.AppImage"}, {"total", 7}}));
  EXPECT_EQ(chunk(base64("abc")), CommandResult(platform::Json(3)));
  EXPECT_EQ(chunk(base64("defg")), CommandResult(platform::Json(7)));
  // The percentage is rounded to the nearest whole number: 3 of 7 is 42.86 and reports 43. One
  // event follows each chunk, carrying the running count that the chunk also answered.
  EXPECT_EQ(app_->events(),
            (std::vector<FakeApp::Event>{
                {"orvel://update-progress", R"({"received":3,"total":7,"percent":43})"},
                {"orvel://update-progress", R"({"received":7,"total":7,"percent":100})"}}));
  EXPECT_EQ(*signing::read_file(folder() / "app.AppImage"), "abcdefg");
}

TEST_F(UpdateCommands, WithoutATotalEveryEventHasPercentMinusOne) {
  ASSERT_TRUE(begin({{"filename", "app.deb"}, {"total", nullptr}}));
  EXPECT_EQ(chunk("aGVsbG8="), CommandResult(platform::Json(5)));
  // A single Base64 character holds only 6 bits, too few for a byte, so it decodes to nothing and
  // the count stays at 5.
  EXPECT_EQ(chunk("a"), CommandResult(platform::Json(5)));  // nothing appended, still an event
  ASSERT_EQ(app_->events().size(), 2u);
  EXPECT_EQ(app_->events()[1].payload, R"({"received":5,"total":0,"percent":-1})");
}

TEST_F(UpdateCommands, ChunkAndInstallNeedABegunDownload) {
  EXPECT_EQ(chunk("aGVsbG8="), CommandResult(std::unexpected("no download in progress")));
  EXPECT_EQ(install(), CommandResult(std::unexpected("no download in progress")));
  // Bad Base64 is decided first, before anything else is looked at.
  EXPECT_EQ(chunk("aGV-bG8="), CommandResult(std::unexpected("bad base64")));
  ASSERT_TRUE(begin({{"filename", "app.deb"}}));
  // A begun download changes nothing here: the bad chunk still fails, and no progress event is
  // sent for it.
  EXPECT_EQ(chunk("a-"), CommandResult(std::unexpected("bad base64")));
  EXPECT_TRUE(app_->events().empty());
}

// No key is trusted in this test, yet the errors are about size, so sizes are checked before the
// signature. The three steps are an empty file, 7 of 8 bytes, and a file that has gone missing.
TEST_F(UpdateCommands, InstallChecksTheSizesFirst) {
  ASSERT_TRUE(begin({{"filename", "app.deb"}, {"total", 8}}));
  EXPECT_EQ(install(), CommandResult(std::unexpected("incomplete download")));  // empty
  ASSERT_TRUE(chunk(base64("1234567")));
  EXPECT_EQ(install(), CommandResult(std::unexpected("size mismatch")));
  std::filesystem::remove(folder() / "app.deb");
  EXPECT_EQ(install(), CommandResult(std::unexpected("incomplete download")));
}

// The upload is complete but fails the signature check against the trusted key. Afterwards the
// file has to be where the slot expects it, with its contents intact, so that a second install can
// judge it again.
TEST_F(UpdateCommands, AFailedCheckLeavesTheDownloadAsItWas) {
  trust("publisher");
  const std::string other = *signing::read_file(kInstallers / "other.AppImage");
  upload("app.AppImage", other, 1000);
  const auto file = folder() / "app.AppImage";
  EXPECT_EQ(install(), CommandResult(std::unexpected(
                           "installer signature check failed: not signed by the publisher")));
  // Back at its place, as the slot says, and checked afresh on a retry.
  EXPECT_EQ(*signing::read_file(file), other);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The file is writable by its owner again, unlike a started installer, which is left at 0500.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Only the download itself remains in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1);
  EXPECT_FALSE(install());
  EXPECT_TRUE(app_->wait_for_exit_request(0ms).empty());
}

TEST_F(UpdateCommands, WithoutAPublisherKeyNothingStarts) {
  // The same installer passes in the next test once the key is trusted, so the missing key alone
  // makes it fail here.
  upload("app.AppImage", *signing::read_file(kInstallers / "subkey.AppImage"), 4096);
  EXPECT_EQ(install(), CommandResult(std::unexpected(
                           "installer signature check failed: no publisher key in this build")));
}

TEST_F(UpdateCommands, AGoodInstallerStartsAndTheShellEndsAfterwards) {
  trust("publisher");
  // The marker's path reaches the installer through the environment, so the variable has to be set
  // before install() starts the process. It can be unset as soon as install() returns.
  const auto marker = tmp_.path() / "marker";
  ::setenv("ORVEL_TEST_INSTALLER_MARKER", marker.c_str(), 1);
  upload("Lerimont.AppImage", *signing::read_file(kInstallers / "subkey.AppImage"), 3000);
  // Taken before install() is called, so the 850ms checked below are counted from the start of the
  // call.
  const auto answered = std::chrono::steady_clock::now();
  auto path = install();
  ::unsetenv("ORVEL_TEST_INSTALLER_MARKER");
  ASSERT_TRUE(path) << path.error();

  // Started from its own private folder, read-only and executable.
  const std::filesystem::path started = path->get<std::string>();
  EXPECT_EQ(started.filename(), "Lerimont.AppImage");
  // One extra folder lies between the update folder and the started file, which keeps that file
  // apart from later downloads of the same name.
  EXPECT_EQ(started.parent_path().parent_path(), folder());
  struct stat st {};
  ASSERT_EQ(::stat(started.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0500u);

  // Exactly one exit request with code 0 is expected within five seconds.
  EXPECT_EQ(app_->wait_for_exit_request(5s), std::vector<int>{0});
  EXPECT_GE(app_->exit_asked() - answered, 850ms);
  // The installer is a separate process that the test cannot join, so it polls for the marker up
  // to 100 times at 20ms, about two seconds.
  for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i)
    std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(std::filesystem::exists(marker));

  // A later begin of the same name does not touch the started file.
  ASSERT_TRUE(begin({{"filename", "Lerimont.AppImage"}}));
  // The new begin leaves an empty file in the update folder, so a size above zero shows that the
  // started copy is a different file.
  EXPECT_GT(std::filesystem::file_size(started), 0u);
}

TEST(ExitAfterInstaller, WithoutAnEventLoopTheProcessItselfEndsWithZero) {
  // EXPECT_EXIT runs the block in a child process, so ending it does not end the tests. The code 3
  // after the call tells a mere return from the expected exit with 0.
  EXPECT_EXIT(
      {
        auto app = std::make_shared<FakeApp>();
        app->event_loop_gone = true;
        exit_after_installer(app);
        std::_Exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace shell
