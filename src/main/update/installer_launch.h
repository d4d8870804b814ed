// Starting a checked installer, and the end of the shell after it.
#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/os/process.h"
#include "src/main/commands/command_call.h"

namespace shell {

// How an installer of that file name is started: ".exe" and ".msi" through
// "cmd /C start", ".appimage" as the program itself, anything else with
// "xdg-open". Standard input inherited, output and error discarded, no other
// descriptor of the shell's.
[[nodiscard]] platform::Command installer_command(const std::filesystem::path& path);

// The mode the file needs before it is started: 0500 for an AppImage (it is
// run), 0400 otherwise (it is only read). Read-only also keeps anything from
// being appended to the checked file.
[[nodiscard]] mode_t installer_mode(const std::filesystem::path& path);

// Starts it without waiting; the child is reaped when it ends. Fails with
// "Failed to start installer: {}", the system's text in place of {}.
[[nodiscard]] std::expected<void, std::string> launch_installer(const std::filesystem::path& path);

inline constexpr std::chrono::milliseconds kExitAfterInstallerDelay{900};

// The body of the thread that ends the shell after an install: waits, then
// asks the event loop to exit 0, or ends the process 0 when there is no loop
// left to ask.
void exit_after_installer(const std::shared_ptr<AppHandle>& app);

}  // namespace shell
