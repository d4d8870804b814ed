#include "framework/web_extension_dir.h"

#include <glib.h>

#include "framework/gobject_ptr.h"

namespace framework {

std::expected<std::string, std::string> find_web_extension_dir() {
  GCharPtr exe(g_file_read_link("/proc/self/exe", nullptr));
  if (!exe) return std::unexpected("the executable's path cannot be read");
  GCharPtr exe_dir(g_path_get_dirname(exe.get()));
  const char* const candidates[] = {ORVEL_WEB_EXTENSION_BUILD_DIR_NAME,
                                    ORVEL_WEB_EXTENSION_FROM_BINDIR};
  std::string looked;
  for (const char* relative : candidates) {
    GCharPtr dir(g_build_filename(exe_dir.get(), relative, nullptr));
    GCharPtr file(g_build_filename(dir.get(), ORVEL_WEB_EXTENSION_FILE, nullptr));
    if (g_file_test(file.get(), G_FILE_TEST_IS_REGULAR)) {
      GCharPtr canonical(g_canonicalize_filename(dir.get(), nullptr));
      return std::string(canonical.get());
    }
    looked += looked.empty() ? "" : ", ";
    looked += file.get();
  }
  return std::unexpected("the web process extension is missing (looked for " + looked + ")");
}

}  // namespace framework
