#include "src/signin/blocking_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "desktop-shell/shared-signin/src/lock.h"
#include "tests/unit/desktop-shell/shared-signin/temp_dir.h"

namespace signin {
namespace {

TEST(BlockingJob, GivesTheJobsResult) {
  EXPECT_EQ(run_blocking_job([] { return JobResult(true); }), JobResult(true));
  EXPECT_EQ(run_blocking_job([] { return JobResult(std::unexpected("busy")); }),
            JobResult(std::unexpected("busy")));
}

// A job that ends by a fault answers "worker", and the device lock it held
// is gone: the next job gets it at once.
TEST(BlockingJob, AFaultIsWorkerAndReleasesTheLock) {
  shared_signin::ScopedTempDir temp;
  const shared_signin::SigninDir dir{.path = temp.path() / "signin", .named_by_user = true};
  auto faulty = run_blocking_job([&dir]() -> JobResult {
    auto lock = shared_signin::DeviceLock::acquire(dir, std::chrono::milliseconds(0));
    if (!lock) return std::unexpected("busy");
    throw std::runtime_error("fault under the lock");
  });
  EXPECT_EQ(faulty, JobResult(std::unexpected("worker")));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "device.lock"));
  EXPECT_TRUE(shared_signin::DeviceLock::acquire(dir, std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace signin
