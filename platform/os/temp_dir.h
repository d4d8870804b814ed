// The user's temporary folder, the one place that decides where "the
// temporary folder" is: the sign-in directory's fallback and the installer
// folder both live under it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// TMPDIR when it is set and not empty, else "/tmp". Unlike the C++ library's
// lookup, TMP, TEMP and TEMPDIR are never consulted: on Linux they are no
// convention, and honouring them would move shared files away from where the
// maker's other programs look.
[[nodiscard]] std::filesystem::path temp_dir_from(const std::optional<std::string>& tmpdir);

// temp_dir_from(TMPDIR), read afresh at every call.
[[nodiscard]] std::filesystem::path temp_dir();

}  // namespace platform
