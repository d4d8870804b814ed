// Making signed test installers: OpenPGP keys in private key homes, AppImages
// with signature sections, and origin-signed Debian packages. Used by the
// build to make the test installers once, and by benchmarks.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace signing {

using Path = std::filesystem::path;

// Runs gpg in `home` (made 0700 when absent) and gives its standard output.
[[nodiscard]] std::expected<std::string, std::string> gpg(const Path& home,
                                                          std::vector<std::string> args);

struct KeyOptions {
  std::string uid{};
  bool signing_subkey = false;  // gpg then signs with the subkey by default
  std::string expire = "never";
  std::string faked_time{};  // "20261229T000000": made as of then
};

// A new key; its primary fingerprint.
[[nodiscard]] std::expected<std::string, std::string> make_key(const Path& home,
                                                               const KeyOptions& options);
// Revokes the key with the revocation certificate gpg stored when it was made.
[[nodiscard]] std::expected<void, std::string> revoke_key(const Path& home,
                                                          const std::string& fingerprint);
[[nodiscard]] std::expected<std::string, std::string> export_public(const Path& home,
                                                                    const std::string& fingerprint);
// A detached signature of `bytes` by `signer` (a fingerprint; end it with
// "!" to sign with exactly that key rather than its newest subkey).
[[nodiscard]] std::expected<std::string, std::string> sign_detached(
    const Path& home, const std::string& signer, std::string_view bytes, bool armor,
    const std::string& faked_time = "");
// Ends the agent gpg started for the home.
void end_agent(const Path& home);

// `elf` with empty ".sha256_sig" and ".sig_key" sections (objcopy) followed
// by `payload`, written to `out`; ".sig_key" holds `key_text`.
[[nodiscard]] std::expected<void, std::string> make_appimage(const Path& elf, const Path& out,
                                                             std::string_view payload,
                                                             std::string_view key_text = "");
// The 64 hex digits an AppImage's signature signs: SHA-256 of the file with
// both signature sections zeroed. Written apart from the shell's own.
[[nodiscard]] std::expected<std::string, std::string> appimage_digest(const Path& appimage);
// Signs the AppImage in place: the signature goes into ".sha256_sig".
[[nodiscard]] std::expected<void, std::string> sign_appimage(const Path& home,
                                                             const std::string& signer,
                                                             const Path& appimage,
                                                             const std::string& faked_time = "");

// A package built with dpkg-deb (xz members, or uncompressed ones) and
// signed with "debsigs --sign=origin" by `signer`.
[[nodiscard]] std::expected<void, std::string> make_signed_deb(const Path& home,
                                                               const std::string& signer,
                                                               const Path& out,
                                                               std::string_view payload,
                                                               bool compress = true);

[[nodiscard]] std::expected<std::string, std::string> read_file(const Path& path);
[[nodiscard]] std::expected<void, std::string> write_file(const Path& path, std::string_view bytes);

}  // namespace signing
