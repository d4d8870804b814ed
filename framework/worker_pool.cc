#include "framework/worker_pool.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace framework {
namespace {

void run_task(gpointer data, gpointer) noexcept {
  std::unique_ptr<WorkerTask> task(static_cast<WorkerTask*>(data));
  (*task)();
}

// Built on first use and kept for the whole process: tasks may still be
// running while the event loop ends, and the pool must outlive them.
GThreadPool* make_pool(int max_threads) {
  GError* error = nullptr;
  GThreadPool* pool = g_thread_pool_new(run_task, nullptr, max_threads, FALSE, &error);
  if (error != nullptr) g_error_free(error);
  return pool;
}

bool push(GThreadPool* pool, WorkerTask task) {
  if (pool == nullptr || !task) return false;
  auto owned = std::make_unique<WorkerTask>(std::move(task));
  GError* error = nullptr;
  if (!g_thread_pool_push(pool, owned.get(), &error)) {
    if (error != nullptr) g_error_free(error);
    return false;
  }
  owned.release();
  return true;
}

}  // namespace

bool async_spawn(WorkerTask task) {
  static GThreadPool* pool = make_pool(std::max(4, static_cast<int>(g_get_num_processors())));
  return push(pool, std::move(task));
}

bool async_spawn_blocking(WorkerTask task) {
  static GThreadPool* pool = make_pool(64);
  return push(pool, std::move(task));
}

}  // namespace framework
