// The state of the installer download that the page hands over in chunks:
// one record per process, in the framework's managed state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>

namespace shell {

struct UpdateSlot {
  std::mutex lock;                            // guards the three fields below
  std::optional<std::filesystem::path> path;  // none until a download begins
  uint64_t total = 0;                         // announced size; 0 = not announced
  uint64_t received = 0;                      // bytes appended since the download began
};

}  // namespace shell
