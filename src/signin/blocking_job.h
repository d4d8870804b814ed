// Runs a sign-in job on the run time's pool for blocking work and waits for
// its end, so that a command's task never does the blocking work itself.
#pragma once

#include <functional>

#include "src/signin/jobs.h"

namespace signin {

using BlockingJob = std::move_only_function<JobResult()>;

// The job's result, or "worker" when it could not be started, was dropped
// unrun, or ended by a fault (a device lock it held is released as its
// guard unwinds).
[[nodiscard]] JobResult run_blocking_job(BlockingJob job);

}  // namespace signin
