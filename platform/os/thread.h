// Runs one job on a thread of its own with a stack of a given size and waits
// for it, for work that needs more stack than a default thread is sure to
// have.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace platform {

// The error is the system's text when the thread cannot be created or joined.
// `name` shows in debuggers and `ps -L` (at most 15 bytes are kept).
[[nodiscard]] std::expected<void, std::string> run_on_thread_with_stack(const char* name,
                                                                        size_t stack_bytes,
                                                                        std::function<void()> job);

}  // namespace platform
