/*
 * Takes a picture of an X window by running ImageMagick's import through run_to_end, then moves
 * the file into place under its artefact name.
 */
#include "tests/e2e/support/screenshot.h"

#include <unistd.h>

#include <chrono>
#include <system_error>

#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/sandbox_env.h"

namespace e2e {

std::expected<std::filesystem::path, std::string> take_screenshot(std::string_view name,
                                                                  std::string_view window) {
  const std::filesystem::path file = artifact_dir() / (artifact_file_name(name) + ".png");
  // Written aside and renamed, so that a reader (or a second run of the same
  // test) never sees half a picture.
  std::filesystem::path partial = file;
  // import picks the format from the extension, so the temporary name must end in .png as well.
  // The PID keeps parallel runs apart.
  partial += "." + std::to_string(getpid()) + ".partial.png";
  auto result = run_to_end(
      {.argv = {"import", "-window", std::string(window), partial.string()}, .echo = false},
      std::chrono::seconds(20));
  if (!result) return std::unexpected("screenshot: " + result.error());
  std::error_code error;
  if (result->status.code != 0) {
    std::filesystem::remove(partial, error);
    return std::unexpected("screenshot: import failed (" + std::to_string(result->status.code) +
                           "): " + result->err);
  }
  // Both names are in the same folder, so the rename replaces an earlier picture of that name in
  // one step.
  std::filesystem::rename(partial, file, error);
  if (error) return std::unexpected("screenshot: cannot rename it: " + error.message());
  return file;
}

}  // namespace e2e
