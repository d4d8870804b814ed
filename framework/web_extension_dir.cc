/*
 * Tries an ordered list of folders and returns the first that holds the extension as a regular
 * file, or an error naming every file tried.
 */
#include "framework/web_extension_dir.h"

#include <glib.h>

#include <string_view>
#include <vector>

#include "framework/gobject_ptr.h"

namespace framework {

std::expected<std::string, std::string> find_web_extension_dir() {
  GCharPtr exe(g_file_read_link("/proc/self/exe", nullptr));
  if (!exe) return std::unexpected("the executable's path cannot be read");
  GCharPtr exe_dir(g_path_get_dirname(exe.get()));
  std::vector<std::string> candidates = {ORVEL_WEB_EXTENSION_FROM_BINDIR};
  // A program of the build tree (the shell, its test variants and probes)
  // takes the build tree's extension, wherever in the tree it was built.
  const std::string_view tree = ORVEL_BUILD_TREE_DIR "/";
  // The slash ending the prefix keeps a sibling folder out: with a tree of /src/build,
  // /src/build2/app does not match.
  if (std::string_view(exe.get()).starts_with(tree)) {
    candidates.insert(candidates.begin(), ORVEL_WEB_EXTENSION_BUILD_DIR);
  }
  std::string looked;
  for (const auto& candidate : candidates) {
    // A relative candidate is joined to the executable's folder, so the working directory has no
    // effect.
    GCharPtr dir(g_path_is_absolute(candidate.c_str())
                     ? g_strdup(candidate.c_str())
                     : g_build_filename(exe_dir.get(), candidate.c_str(), nullptr));
    GCharPtr file(g_build_filename(dir.get(), ORVEL_WEB_EXTENSION_FILE, nullptr));
    if (g_file_test(file.get(), G_FILE_TEST_IS_REGULAR)) {
      // Folds ".." by text alone, without following symbolic links: /opt/a/bin/../lib becomes
      // /opt/a/lib.
      GCharPtr canonical(g_canonicalize_filename(dir.get(), nullptr));
      return std::string(canonical.get());
    }
    looked += looked.empty() ? "" : ", ";
    looked += file.get();
  }
  return std::unexpected("the web process extension is missing (looked for " + looked + ")");
}

}  // namespace framework
