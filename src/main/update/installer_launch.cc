/*
 * Chooses a command and a file mode from the installer's name, starts it as a child process, and
 * later ends the shell. launch_installer returns as soon as the child is started, leaving its end
 * to the GLib child watch. exit_after_installer belongs on a thread of its own, because it sleeps.
 */
#include "src/main/update/installer_launch.h"

#include <glib.h>
#include <sys/stat.h>

#include <thread>

#include "src/main/update/installer_name.h"

namespace shell {
namespace {

// GLib has already reaped the child when this runs; the exit status is not looked at.
void on_child_exit(GPid pid, gint /*status*/, gpointer /*data*/) { g_spawn_close_pid(pid); }

}  // namespace

platform::Command installer_command(const std::filesystem::path& path) {
  // A .deb name and a name with no known ending both keep the xdg-open command set here.
  const std::optional<InstallerKind> kind = installer_kind(path.filename().string());
  platform::Command command{.program = "xdg-open",
                            .args = {path.string()},
                            .stdin_mode = platform::Stdio::Inherit,
                            .stdout_mode = platform::Stdio::Null,
                            .stderr_mode = platform::Stdio::Null,
                            .only_standard_streams = true};
  if (kind == InstallerKind::Windows) {
    command.program = "cmd";
    command.args = {"/C", "start", "", path.string(), "/S", "/UPDATE", "/R"};
  } else if (kind == InstallerKind::AppImage) {
    command.program = path.string();
    command.args = {};
  }
  return command;
}

mode_t installer_mode(const std::filesystem::path& path) {
  return installer_kind(path.filename().string()) == InstallerKind::AppImage ? 0500 : 0400;
}

std::expected<void, std::string> launch_installer(const std::filesystem::path& path) {
  auto pid = platform::process_start(installer_command(path));
  if (!pid) return std::unexpected("Failed to start installer: " + pid.error().message);
  // Reaped by the event loop whenever it ends; the shell never waits for it.
  g_child_watch_add(*pid, on_child_exit, nullptr);
  return {};
}

void exit_after_installer(const std::shared_ptr<AppHandle>& app) {
  std::this_thread::sleep_for(kExitAfterInstallerDelay);
  if (app->request_exit(0)) return;
  app->exit_process(0);
}

}  // namespace shell
