// What /proc says about the processes a test started.
#pragma once

#include <sys/types.h>

#include <vector>

namespace e2e {

// Every process whose parent is `parent`, zombies included.
[[nodiscard]] std::vector<pid_t> children_of(pid_t parent);

}  // namespace e2e
