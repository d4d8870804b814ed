/*
 * Checks the device lock, a file "device.lock" in the sign-in folder that marks the lock as taken
 * while it exists and is not stale. Staleness is judged by the file's modification time, which a
 * holder refreshes up to a cap. The tests plant files, set their times back or forward, and fork
 * processes that compete for the lock or block its release. Processes that get the lock log their
 * entering and leaving through log_hold, and read_hold_log replays the log to find overlaps. Waits
 * are measured with steady_clock, while file times need system_clock.
 */
#include "desktop-shell/shared-signin/src/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace shared_signin {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;
using std::chrono::system_clock;

std::filesystem::path lock_path(const ScopedTempDir& temp) { return temp.path() / "device.lock"; }

// Makes a lock file with no holder behind it, so nothing refreshes or removes it during the test.
void plant_lock_file(const std::filesystem::path& path) { std::ofstream(path) << "99999\n"; }

// Splits the time into whole seconds and the nanoseconds left over, and sets access and
// modification time alike. A failed assertion here returns from this helper only; the calling test
// goes on.
void set_modified(const std::filesystem::path& path, system_clock::time_point when) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = ns / 1'000'000'000;
  times[0].tv_nsec = times[1].tv_nsec = ns % 1'000'000'000;
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A file that cannot be read gives the clock's epoch, which counts as very old, so checks for a
// recent time fail on a missing file.
system_clock::time_point modified(const std::filesystem::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

// Holders append "+N" on entering and "-N" on leaving.
void log_hold(int fd, int holder, std::chrono::microseconds hold) {
  // Each line goes out in a single write, and the callers open the log with O_APPEND, so lines
  // from different processes land one after the other.
  std::string enter = "+" + std::to_string(holder) + "\n";
  std::string leave = "-" + std::to_string(holder) + "\n";
  (void)!write(fd, enter.data(), enter.size());
  std::this_thread::sleep_for(hold);
  (void)!write(fd, leave.data(), leave.size());
}

struct HoldLog {
  int entries = 0;
  std::string fault{};  // the first line at which two held the lock at once
};
// Replays the log with `inside` as the current holder, empty for nobody. The lines "+1", "+2" stop
// with the fault "+2 while 1 held it"; "+1", "-1", "+2" give two entries and no fault.
HoldLog read_hold_log(const std::filesystem::path& log) {
  HoldLog result;
  std::ifstream in(log);
  std::string line;
  std::string inside;
  while (std::getline(in, line)) {
    bool enter = line[0] == '+';
    // The first half catches both an entry while someone is inside and a leave while nobody is;
    // the second catches a leave by someone other than the holder.
    if (enter == !inside.empty() || (!enter && line.substr(1) != inside)) {
      result.fault = line + " while " + (inside.empty() ? "nobody" : inside) + " held it";
      return result;
    }
    inside = enter ? line.substr(1) : "";
    if (enter) ++result.entries;
  }
  return result;
}

// The limit itself still counts as fresh, and a negative age is never stale.
TEST(LockFileStale, OnlyStrictlyOlderThanTwentySeconds) {
  const system_clock::time_point now = system_clock::now();
  struct Case {
    const char* name;
    system_clock::duration age;
    bool stale;
  };
  const Case kCases[] = {
      {"20 s exactly", 20s, false}, {"20 s and 100 ns", 20s + 100ns, true}, {"19 s", 19s, false},
      {"an hour", 1h, true},        {"in the future", -1h, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lock_file_stale(now - c.age, now), c.stale);
  }
  // The distance from min() to now does not fit the clock's 64-bit nanoseconds, so a plain
  // subtraction would overflow here.
  EXPECT_TRUE(lock_file_stale(system_clock::time_point::min(), now));
  EXPECT_FALSE(lock_file_stale(system_clock::time_point::max(), now));
}

TEST(DeviceLock, CreatesAPrivateFileWithThePidAndRemovesItOnRelease) {
  ScopedTempDir temp;
  auto lock = DeviceLock::acquire({.path = temp.path()}, 0ms);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(lock->held());
  EXPECT_EQ(lock->path(), lock_path(temp));
  std::ifstream in(lock_path(temp));
  std::stringstream text;
  text << in.rdbuf();
  // The file holds the process id in decimal and a newline, nothing more.
  EXPECT_EQ(text.str(), std::to_string(getpid()) + "\n");
  struct stat info {};
  ASSERT_EQ(stat(lock_path(temp).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  lock->release();
  EXPECT_FALSE(lock->held());
  EXPECT_FALSE(std::filesystem::exists(lock_path(temp)));
}

TEST(DeviceLock, ReleasesWhenTheGuardGoesOutOfScope) {
  ScopedTempDir temp;
  {
    auto lock = DeviceLock::acquire({.path = temp.path()}, 0ms);
    ASSERT_TRUE(lock);
    // Holding passes to `moved`. Both guards are destroyed at the end of this block, before the
    // file is looked for.
    DeviceLock moved = std::move(*lock);
    EXPECT_TRUE(moved.held());
  }
  EXPECT_FALSE(std::filesystem::exists(lock_path(temp)));
}

TEST(DeviceLock, CreatesMissingFolders) {
  ScopedTempDir temp;
  auto lock = DeviceLock::acquire({.path = temp.path() / "a" / "b"}, 0ms);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "a" / "b" / "device.lock"));
}

TEST(DeviceLock, AZeroWaitMakesOneAttempt) {
  ScopedTempDir temp;
  // The planted file is fresh, so it cannot be taken over and the single attempt has to end in
  // Busy.
  plant_lock_file(lock_path(temp));
  auto start = steady_clock::now();
  auto lock = DeviceLock::acquire({.path = temp.path()}, 0ms);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, LockErrorKind::Busy);
  // Leaves room for one attempt but not for a longer wait, and the other holder's file has to stay
  // in place.
  EXPECT_LT(steady_clock::now() - start, 30ms);
  EXPECT_TRUE(std::filesystem::exists(lock_path(temp)));
}

TEST(DeviceLock, AHeldLockIsBusyAfterTheWait) {
  ScopedTempDir temp;
  auto holder = DeviceLock::acquire({.path = temp.path()}, 0ms);
  ASSERT_TRUE(holder);
  auto start = steady_clock::now();
  // Both guards live in one process, so the lock has to exclude a second taker there as well.
  // Three seconds is far below the 20 s limit, so staleness plays no part.
  auto second = DeviceLock::acquire({.path = temp.path()}, 3s);
  auto waited = steady_clock::now() - start;
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().kind, LockErrorKind::Busy);
  EXPECT_GE(waited, 3s);
  EXPECT_LT(waited, 3s + 200ms);
  EXPECT_TRUE(holder->held());
  EXPECT_TRUE(std::filesystem::exists(lock_path(temp)));
}

TEST(DeviceLock, TakesAStaleFileOverAtOnce) {
  ScopedTempDir temp;
  plant_lock_file(lock_path(temp));
  // 25 s is past the 20 s limit, so even an attempt with no wait succeeds.
  set_modified(lock_path(temp), system_clock::now() - 25s);
  auto lock = DeviceLock::acquire({.path = temp.path()}, 0ms);
  ASSERT_TRUE(lock);
  // The old time is gone, so the file now there will not look stale to the next taker.
  EXPECT_GT(modified(lock_path(temp)), system_clock::now() - 5s);
}

TEST(DeviceLock, AFileFromTheFutureIsNeverStale) {
  ScopedTempDir temp;
  plant_lock_file(lock_path(temp));
  set_modified(lock_path(temp), system_clock::now() + 1h);
  auto start = steady_clock::now();
  auto lock = DeviceLock::acquire({.path = temp.path()}, 200ms);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, LockErrorKind::Busy);
  // The full wait passes first: a time in the future is handled like any fresh file, not as an
  // error.
  EXPECT_GE(steady_clock::now() - start, 200ms);
}

// Beyond the year 2262 a time no longer fits the clock's nanoseconds; such a
// file still lies in the future.
TEST(DeviceLock, AFileFromTheFarFutureIsNeverStale) {
  ScopedTempDir temp;
  plant_lock_file(lock_path(temp));
  // Set directly because set_modified goes through 64-bit nanoseconds: 13,569,465,600 s is about
  // 1.36e19 ns, above the limit of about 9.22e18.
  timespec times[2] = {{.tv_sec = 13'569'465'600, .tv_nsec = 0},  // 2400-01-01
                       {.tv_sec = 13'569'465'600, .tv_nsec = 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, lock_path(temp).c_str(), times, 0), 0);
  auto lock = DeviceLock::acquire({.path = temp.path()}, 0ms);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, LockErrorKind::Busy);
}

TEST(DeviceLock, AStaleFileThatCannotBeDeletedEndsInBusyNotASpin) {
  ScopedTempDir temp;
  // A directory stands where the file would: it exists, it is stale, and
  // unlinking it fails.
  std::filesystem::create_directory(lock_path(temp));
  set_modified(lock_path(temp), system_clock::now() - 1h);
  auto start = steady_clock::now();
  auto lock = DeviceLock::acquire({.path = temp.path()}, 200ms);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, LockErrorKind::Busy);
  // The failed deletion must not restart the wait; the 200 ms deadline still applies.
  EXPECT_LT(steady_clock::now() - start, 1s);
}

TEST(DeviceLock, ReleaseLeavesTheFileOfANewHolderAlone) {
  ScopedTempDir temp;
  auto lock = DeviceLock::acquire({.path = temp.path()}, 0ms);
  ASSERT_TRUE(lock);
  // Another shell took the file for stale and made its own.
  std::filesystem::remove(lock_path(temp));
  // Same path but a different file, so release() has to recognise its own file and not go by the
  // name alone.
  plant_lock_file(lock_path(temp));
  lock->release();
  EXPECT_TRUE(std::filesystem::exists(lock_path(temp)));
}

TEST(DeviceLock, AHolderKeepsItsFileFreshUntilTheCapOnly) {
  ScopedTempDir temp;
  // Short times let the test see both phases: refreshing every 20 ms, and none after 400 ms. The
  // stale limit keeps its default.
  LockTiming timing{.refresh_every = 20ms, .refresh_cap = 400ms};
  auto acquired_at = steady_clock::now();
  auto lock = DeviceLock::acquire({.path = temp.path()}, 0ms, timing);
  ASSERT_TRUE(lock);
  // Makes the file look abandoned; only a refresh by the holder can bring its time back to the
  // present.
  set_modified(lock_path(temp), system_clock::now() - 30s);
  auto deadline = steady_clock::now() + 2s;
  // Polls until the time is recent again, for two seconds at most.
  while (modified(lock_path(temp)) < system_clock::now() - 5s && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  // Past the cap a missing refresh would be correct, so the next check means something only before
  // it.
  ASSERT_LT(steady_clock::now() - acquired_at, timing.refresh_cap) << "machine too slow to tell";
  EXPECT_GT(modified(lock_path(temp)), system_clock::now() - 5s) << "not refreshed";

  // The extra 50 ms let a refresh that was due right at the cap finish before the file is set back
  // again.
  std::this_thread::sleep_until(acquired_at + timing.refresh_cap + 50ms);
  set_modified(lock_path(temp), system_clock::now() - 30s);
  // Ten refresh periods, 200 ms, in which a holder still refreshing would have updated the file.
  std::this_thread::sleep_for(10 * timing.refresh_every);
  EXPECT_LT(modified(lock_path(temp)), system_clock::now() - 25s) << "a stuck holder kept it";
  // Taken for stale now, as a crashed holder's file would be.
  auto next = DeviceLock::acquire({.path = temp.path()}, 0ms);
  EXPECT_TRUE(next);
}

// Times scaled down: the file is stale after 1 s, and the holder keeps it
// three times as long while a second process waits for it all along.
TEST(DeviceLock, ASlowHolderWithItsHeartbeatIsNotTakenOver) {
  ScopedTempDir temp;
  const SigninDir dir{.path = temp.path()};
  // A refresh every 100 ms leaves about ten chances before the file would count as stale at 1 s.
  const LockTiming timing{.stale_after = 1s, .refresh_every = 100ms};
  auto holder = DeviceLock::acquire(dir, 0ms, timing);
  ASSERT_TRUE(holder);
  // The inode is noted to recognise the file later; the path alone would look the same after a
  // takeover.
  struct stat before {};
  ASSERT_EQ(stat(lock_path(temp).c_str(), &before), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto second = DeviceLock::acquire(dir, 3s, timing);
    // _exit skips destructors, so the child's copy of `holder` does not release the parent's lock.
    // The exit code carries the result, with Busy as the expected one.
    _exit(second ? 1 : second.error().kind == LockErrorKind::Busy ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: taken over, 2: an I/O error";
  struct stat after {};
  ASSERT_EQ(stat(lock_path(temp).c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file is no longer the holder's";
  holder->release();
  EXPECT_FALSE(std::filesystem::exists(lock_path(temp)));
}

// A second process holds the folder's advisory lock while the holder
// releases: for a moment, and beyond the release's bounded retry.
TEST(DeviceLock, ReleaseDeletesTheFileOnlyUnderTheFolderLock) {
  struct Case {
    const char* name;
    std::chrono::milliseconds folder_held;
    bool deleted;
  };
  const Case kCases[] = {
      {"held for a moment", 150ms, true},
      {"held beyond the retry", 1500ms, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir temp;
    auto lock = DeviceLock::acquire({.path = temp.path()}, 0ms);
    ASSERT_TRUE(lock);
    // The child sends a byte through this pipe once it has the folder lock, so release() cannot
    // run before the folder is blocked.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      // Opened after the fork, so the lock belongs to the child alone and conflicts with one taken
      // by the parent. It ends when the child exits.
      int fd = open(temp.path().c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
      (void)!write(ready[1], "x", 1);
      std::this_thread::sleep_for(c.folder_held);
      _exit(0);
    }
    // With the parent's write end closed, a child that fails early makes the read return 0 and the
    // assertion fail, where it would otherwise block for good.
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);
    auto start = steady_clock::now();
    lock->release();
    auto took = steady_clock::now() - start;
    EXPECT_FALSE(lock->held());
    // When the folder stays locked for too long, release() gives up on the deletion: the guard no
    // longer holds the lock, but the file stays behind.
    EXPECT_EQ(std::filesystem::exists(lock_path(temp)), !c.deleted);
    EXPECT_LT(took, 2s) << "the retry is bounded";
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

TEST(LockWaitDeadline, SaturatesAtTheClocksEnd) {
  using Clock = steady_clock;
  const Clock::time_point now = Clock::now();
  // One second before the clock's last value: 2 s more would overflow and must give max(), while
  // 999 ms still fits.
  const Clock::time_point late = Clock::time_point::max() - 1s;
  struct Case {
    const char* name;
    Clock::time_point start;
    std::chrono::milliseconds wait;
    Clock::time_point expected;
  };
  // Three centuries are 2,628,000 hours or about 9.46e18 ns, just over the 64-bit limit of
  // 9.22e18. With a start before the epoch, even max() minus the start overflows, so the room left
  // cannot be found by that subtraction alone.
  const Case kCases[] = {
      {"zero", now, 0ms, now},
      {"negative", now, -5s, now},
      {"three seconds", now, 3s, now + 3s},
      {"the largest wait", now, std::chrono::milliseconds::max(), Clock::time_point::max()},
      {"three centuries", now, std::chrono::hours(24 * 365 * 300), Clock::time_point::max()},
      {"past the end", late, 2s, Clock::time_point::max()},
      {"just before the end", late, 999ms, late + 999ms},
      {"a start before the epoch", Clock::time_point(-1h), std::chrono::milliseconds::max(),
       Clock::time_point::max()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lock_wait_deadline(c.start, c.wait), c.expected);
  }
}

// With the wait near its largest value, the holder's release still ends the
// wait with the lock, not with Busy at once.
TEST(DeviceLock, TheLargestWaitWaitsForTheHolder) {
  ScopedTempDir temp;
  auto holder = DeviceLock::acquire({.path = temp.path()}, 0ms);
  ASSERT_TRUE(holder);
  // Declared after `holder`, so it is destroyed, and thereby joined, before the guard it uses.
  std::jthread releaser([&] {
    std::this_thread::sleep_for(150ms);
    holder->release();
  });
  auto start = steady_clock::now();
  auto lock = DeviceLock::acquire({.path = temp.path()}, std::chrono::milliseconds::max());
  ASSERT_TRUE(lock) << "the wait ran out at once";
  // Below the releaser's 150 ms, because its sleep may have begun before `start` was taken.
  EXPECT_GE(steady_clock::now() - start, 100ms);
}

TEST(DeviceLock, ASymbolicLinkAsTheFolderIsRefused) {
  ScopedTempDir temp;
  std::filesystem::create_directory(temp.path() / "real");
  std::filesystem::create_directory_symlink(temp.path() / "real", temp.path() / "link");
  auto lock = DeviceLock::acquire({.path = temp.path() / "link"}, 0ms);
  ASSERT_FALSE(lock);
  // A refused folder is an Io error, not Busy, which tells it apart from a lock that someone
  // holds.
  EXPECT_EQ(lock.error().kind, LockErrorKind::Io);
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "real" / "device.lock"));
  // The same link works once the user has named it; the guard is a temporary and ends with this
  // statement.
  EXPECT_TRUE(DeviceLock::acquire({.path = temp.path() / "link", .named_by_user = true}, 0ms));
}

TEST(DeviceLock, AFolderOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  ScopedTempDir temp;
  std::filesystem::path foreign = temp.path() / "foreign";
  // The second argument makes the new folder take its permissions from the temporary one.
  std::filesystem::create_directory(foreign, temp.path());
  ASSERT_EQ(chown(foreign.c_str(), 4242, 4242), 0);
  auto lock = DeviceLock::acquire({.path = foreign}, 0ms);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, LockErrorKind::Io);
  EXPECT_FALSE(std::filesystem::exists(foreign / "device.lock"));
}

TEST(DeviceLock, AFolderThatCannotBeMadeIsIoAtOnce) {
  ScopedTempDir temp;
  // A regular file stands where a parent folder is needed, so the path below it cannot be created.
  plant_lock_file(temp.path() / "file");
  auto lock = DeviceLock::acquire({.path = temp.path() / "file" / "dir"}, 3s);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, LockErrorKind::Io);
  EXPECT_FALSE(lock.error().text.empty());
}

// Several processes take the lock in a loop and log entering and leaving
// with appends: no two may ever be inside at once.
TEST(DeviceLock, ProcessesNeverHoldItTogether) {
  ScopedTempDir temp;
  const std::filesystem::path log = temp.path() / "log";
  constexpr int kProcesses = 6;
  constexpr int kRounds = 40;
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Each child opens the log itself. It lies outside the lock folder "d", which is first
      // created by acquire.
      int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      int failures = 0;
      for (int round = 0; round < kRounds; ++round) {
        auto lock = DeviceLock::acquire({.path = temp.path() / "d"}, 20s);
        if (!lock) {
          ++failures;
          continue;
        }
        // Runs while `lock` is in scope, so "-N" is written before the release at the end of the
        // round.
        log_hold(fd, i, 200us);
      }
      close(fd);
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HoldLog held = read_hold_log(log);
  EXPECT_EQ(held.fault, "");
  // 6 processes times 40 rounds: 240 entries, so no round was lost.
  EXPECT_EQ(held.entries, kProcesses * kRounds);
}

// Several waiters find the same stale file at once. Each of them may delete
// it, but none may delete the file that another one has just created in its
// place: at most one of them holds the lock at any time.
TEST(DeviceLock, WaitersTakingOverOneStaleFileNeverHoldItTogether) {
  ScopedTempDir temp;
  const std::filesystem::path log = temp.path() / "log";
  const SigninDir dir{.path = temp.path() / "d"};
  std::filesystem::create_directory(dir.path);
  constexpr int kProcesses = 8;
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    plant_lock_file(dir.path / "device.lock");
    set_modified(dir.path / "device.lock", system_clock::now() - 1h);
    // A starting gate: the children block on reading it until the parent has forked all of them,
    // so they meet the stale file as nearly together as possible.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // An open write end in any process keeps the reads blocked, so each child has to close its
        // own copy.
        close(start[1]);
        char go = 0;
        (void)!read(start[0], &go, 1);  // returns once the parent closes its end
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // Without a wait, a child that loses simply leaves. The guard lives only in this `if`, so
        // the winner's lock is released before _exit, which would skip its destructor.
        if (auto lock = DeviceLock::acquire(dir, 0ms)) {
          // 20 ms is long enough for the others to make their attempt while the winner is inside.
          log_hold(fd, i, 20ms);
        }
        _exit(0);
      }
      children.push_back(pid);
    }
    close(start[0]);
    // Closes the last write end the parent has, which opens the gate.
    close(start[1]);
    for (pid_t child : children) ASSERT_EQ(waitpid(child, nullptr, 0), child);
  }
  HoldLog held = read_hold_log(log);
  EXPECT_EQ(held.fault, "");
  // At least one child wins each round. More is allowed, since a late child can find the lock free
  // again after the first holder has left.
  EXPECT_GE(held.entries, kRounds);
}

}  // namespace
}  // namespace shared_signin
