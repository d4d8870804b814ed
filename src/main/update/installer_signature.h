// Checks a received installer's OpenPGP signature against the pinned
// publisher key before it may start. Each check runs in a private, empty
// key home of its own that it removes afterwards: the user's keyring is
// never read or changed, and no key the installer brings along is trusted.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "src/main/update/publisher_key.h"

namespace shell {

// ".appimage": the ".sha256_sig" section signs the SHA-256 of the file with
// both signature sections taken as zero. ".deb": the "_gpgorigin" member
// signs the first three members. Anything else (".exe" and ".msi" have no
// verifier here) fails. The error is a short text saying why.
[[nodiscard]] std::expected<void, std::string> verify_installer(const std::filesystem::path& path,
                                                                const PublisherKey& publisher_key);

}  // namespace shell
