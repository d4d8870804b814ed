// The asynchronous run time: a pool of workers for asynchronous commands and
// a second, larger pool for jobs that block (files, network, the vault), so
// that blocking jobs cannot starve the commands. GTK-free.
#pragma once

#include <functional>

namespace framework {

using WorkerTask = std::move_only_function<void() noexcept>;

// Queues task on the worker pool. Returns false, destroying the task unrun,
// when the pool cannot take it.
bool async_spawn(WorkerTask task);
// The same on the blocking pool.
bool async_spawn_blocking(WorkerTask task);

}  // namespace framework
