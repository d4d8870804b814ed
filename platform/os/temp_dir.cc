/*
 * Resolves the temporary folder from TMPDIR, without checking that the folder exists or is
 * absolute.
 */
#include "platform/os/temp_dir.h"

#include "platform/os/env.h"

namespace platform {

std::filesystem::path temp_dir_from(const std::optional<std::string>& tmpdir) {
  if (tmpdir && !tmpdir->empty()) return *tmpdir;
  return "/tmp";
}

std::filesystem::path temp_dir() { return temp_dir_from(env_var("TMPDIR")); }

}  // namespace platform
