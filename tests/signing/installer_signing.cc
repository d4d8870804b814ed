/*
 * Makes OpenPGP keys and signed installers, both AppImages and Debian packages, by running gpg,
 * objcopy, dpkg-deb and debsigs as child processes. The shared state is on disk: a gpg home
 * directory, passed to each call, holds the keys, so make_key has to fill it before anything is
 * signed or revoked there. An AppImage is first built by make_appimage with blank room for a
 * signature, which sign_appimage then fills in place, while make_signed_deb builds and signs in
 * one call. Failures come back as text in the std::expected result, and the first one ends the
 * operation.
 */
#include "tests/signing/installer_signing.h"

#include <glib.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "platform/os/process.h"
#include "src/main/update/appimage_layout.h"

namespace signing {
namespace {

// Keeps a copy of the program name because the original is moved into the call. A program that
// could not be run and one that ended unsuccessfully give different texts; stderr is reported only
// in the second case and dropped on success.
std::expected<std::string, std::string> run(std::string program, std::vector<std::string> args) {
  const std::string shown = program;
  auto out = platform::process_output({.program = std::move(program), .args = std::move(args)});
  if (!out) return std::unexpected(shown + ": " + out.error().message);
  if (!out->status.success()) return std::unexpected(shown + " failed: " + out->stderr_bytes);
  return out->stdout_bytes;
}

// The option goes in front because gpg wants options before the command and its operands. The
// trailing "!" freezes gpg's clock at that time instead of letting it run on from there. An empty
// time leaves the real clock in use.
std::vector<std::string> with_time(std::vector<std::string> args, const std::string& faked_time) {
  if (!faked_time.empty()) args.insert(args.begin(), {"--faked-system-time", faked_time + "!"});
  return args;
}

}  // namespace

std::expected<std::string, std::string> read_file(const Path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("cannot read " + path.string());
  std::ostringstream bytes;
  // An empty file sets the fail bit on the string stream, which does no harm here: the result is
  // an empty string, not an error.
  bytes << in.rdbuf();
  return bytes.str();
}

std::expected<void, std::string> write_file(const Path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing before the check brings out errors still hidden in the buffer. A failed open ends
  // here too, since the stream stays in its failed state.
  if (!out.flush()) return std::unexpected("cannot write " + path.string());
  return {};
}

// An error in creating the home is ignored, as gpg reports an unusable one itself. Mode 0700 keeps
// gpg from warning about a home that others can read.
std::expected<std::string, std::string> gpg(const Path& home, std::vector<std::string> args) {
  std::error_code ignored;
  std::filesystem::create_directories(home, ignored);
  ::chmod(home.c_str(), 0700);
  // Loopback mode takes the passphrase from the command line, so no prompt can block an unattended
  // run. These options precede whatever with_time has already put in front of the command.
  args.insert(args.begin(), {"--homedir", home.string(), "--batch", "--yes", "--quiet",
                             "--pinentry-mode", "loopback", "--passphrase", ""});
  return run("gpg", std::move(args));
}

std::expected<std::string, std::string> make_key(const Path& home, const KeyOptions& options) {
  auto made =
      gpg(home, with_time({"--quick-gen-key", options.uid, "ed25519", "sign,cert", options.expire},
                          options.faked_time));
  if (!made) return std::unexpected(made.error());
  // The listing is searched by uid, so the uid should match just one key in this home; otherwise
  // the first key listed is taken.
  auto listing = gpg(home, {"--with-colons", "--list-keys", options.uid});
  if (!listing) return std::unexpected(listing.error());
  std::istringstream lines(*listing);
  std::string fingerprint;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("fpr:")) continue;
    // Field 10 of the record.
    size_t at = 0;
    // Each pass steps over one colon. In "fpr:::::::::ABCD:" the nine passes take the position
    // from 0 to 12, where "ABCD" starts, and the next colon ends it.
    for (int field = 0; field < 9 && at != std::string::npos; ++field) at = line.find(':', at) + 1;
    fingerprint = line.substr(at, line.find(':', at) - at);
    // The primary key's record comes first; later "fpr" records belong to subkeys.
    break;
  }
  if (fingerprint.empty()) return std::unexpected("no fingerprint for " + options.uid);
  if (options.signing_subkey) {
    auto sub =
        gpg(home, with_time({"--quick-add-key", fingerprint, "ed25519", "sign", options.expire},
                            options.faked_time));
    if (!sub) return std::unexpected(sub.error());
  }
  // This is the primary key's fingerprint, even when a signing subkey was added.
  return fingerprint;
}

// Relies on the revocation certificate that gpg stores when it generates a key, so the key must
// have been made in this home. The revocation takes effect by import, and only a public key
// exported afterwards carries it.
std::expected<void, std::string> revoke_key(const Path& home, const std::string& fingerprint) {
  auto stored = read_file(home / "openpgp-revocs.d" / (fingerprint + ".rev"));
  if (!stored) return std::unexpected(stored.error());
  // gpg guards the stored certificate with a ":" before its first line.
  std::string certificate = *stored;
  const size_t guard = certificate.find(":-----BEGIN");
  // Only the colon goes; the explanatory text above the armour can stay, as gpg skips it.
  if (guard != std::string::npos) certificate.erase(guard, 1);
  const Path file = home / "revoke.asc";
  if (auto written = write_file(file, certificate); !written) return written;
  auto imported = gpg(home, {"--import", file.string()});
  if (!imported) return std::unexpected(imported.error());
  return {};
}

std::expected<std::string, std::string> export_public(const Path& home,
                                                      const std::string& fingerprint) {
  return gpg(home, {"--armor", "--export", fingerprint});
}

// The home must already exist, because the input is written there before gpg runs. Both file names
// are fixed, so each call overwrites the last one's files and two calls on one home must not
// overlap.
std::expected<std::string, std::string> sign_detached(const Path& home, const std::string& signer,
                                                      std::string_view bytes, bool armor,
                                                      const std::string& faked_time) {
  const Path in = home / "to-sign";
  const Path out = home / "to-sign.sig";
  if (auto written = write_file(in, bytes); !written) return std::unexpected(written.error());
  std::vector<std::string> args = {"--local-user", signer,          "--output",
                                   out.string(),   "--detach-sign", in.string()};
  if (armor) args.insert(args.begin(), "--armor");
  auto signed_ok = gpg(home, with_time(std::move(args), faked_time));
  if (!signed_ok) return std::unexpected(signed_ok.error());
  return read_file(out);
}

// Stops the background daemons gpg started for this home, which would otherwise outlive the calls.
// The result is dropped, as this is mere cleanup.
void end_agent(const Path& home) {
  (void)run("gpgconf", {"--homedir", home.string(), "--kill", "all"});
}

std::expected<void, std::string> make_appimage(const Path& elf, const Path& out,
                                               std::string_view payload,
                                               std::string_view key_text) {
  const Path dir = out.parent_path();
  const Path sig_fill = dir / (out.filename().string() + ".sig-section");
  const Path key_fill = dir / (out.filename().string() + ".key-section");
  std::string key_section(key_text);
  // Pads with NULs to at least 8192 bytes and leaves at least one NUL after the key: 3000 bytes of
  // key give 8192, while 8192 give 8193.
  key_section.resize(std::max<size_t>(key_section.size() + 1, 8192), '\0');
  if (auto w = write_file(sig_fill, std::string(1024, '\0')); !w) return w;
  if (auto w = write_file(key_fill, key_section); !w) return w;
  auto copied =
      run("objcopy", {"--add-section", ".sha256_sig=" + sig_fill.string(), "--add-section",
                      ".sig_key=" + key_fill.string(), elf.string(), out.string()});
  // Removed before the result is checked, so a failed objcopy leaves no section files behind.
  std::filesystem::remove(sig_fill);
  std::filesystem::remove(key_fill);
  if (!copied) return std::unexpected(copied.error());
  // The payload is appended only now because objcopy writes out what the ELF structure describes,
  // and data after its end would be lost.
  std::ofstream append(out, std::ios::binary | std::ios::app);
  append.write(payload.data(), static_cast<std::streamsize>(payload.size()));
  if (!append.flush()) return std::unexpected("cannot append to " + out.string());
  return {};
}

// Hashes a copy in memory with both sections blanked, so filling in the signature or the key does
// not change the digest. The file itself is untouched.
std::expected<std::string, std::string> appimage_digest(const Path& appimage) {
  auto bytes = read_file(appimage);
  if (!bytes) return std::unexpected(bytes.error());
  const shell::MemorySource source(*bytes);
  auto layout = shell::read_appimage_layout(source);
  if (!layout) return std::unexpected(layout.error());
  for (const shell::ByteRange& r : {layout->signature_section, layout->key_section}) {
    std::fill_n(bytes->begin() + static_cast<std::ptrdiff_t>(r.offset), r.size, '\0');
  }
  g_autofree gchar* digest = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes->data()), bytes->size());
  return std::string(digest);
}

std::expected<void, std::string> sign_appimage(const Path& home, const std::string& signer,
                                               const Path& appimage,
                                               const std::string& faked_time) {
  // What gets signed is the digest's 64 hexadecimal characters, not its 32 raw bytes.
  auto digest = appimage_digest(appimage);
  if (!digest) return std::unexpected(digest.error());
  // Armoured: the section is read up to its first NUL.
  auto signature = sign_detached(home, signer, *digest, true, faked_time);
  if (!signature) return std::unexpected(signature.error());
  auto bytes = read_file(appimage);
  if (!bytes) return std::unexpected(bytes.error());
  const shell::MemorySource source(*bytes);
  auto layout = shell::read_appimage_layout(source);
  if (!layout) return std::unexpected(layout.error());
  // Equal size is refused too, to leave room for the ending NUL: a 1024-byte section takes at most
  // 1023 bytes.
  if (signature->size() >= layout->signature_section.size) {
    return std::unexpected("the signature does not fit its section");
  }
  // Overwrites as many bytes as it inserts, so the file's length and every later offset stay the
  // same.
  bytes->replace(layout->signature_section.offset, signature->size(), *signature);
  return write_file(appimage, *bytes);
}

std::expected<void, std::string> make_signed_deb(const Path& home, const std::string& signer,
                                                 const Path& out, std::string_view payload,
                                                 bool compress) {
  const Path root = out.parent_path() / (out.filename().string() + ".root");
  // Clears leftovers of an earlier run, which dpkg-deb would otherwise pack as well.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "DEBIAN");
  std::filesystem::create_directories(root / "opt/orvel-test");
  if (auto w = write_file(root / "DEBIAN/control",
                          "Package: orvel-test-installer\nVersion: 1.0\nArchitecture: all\n"
                          "Maintainer: Test <test@orvel.example>\nDescription: test installer\n");
      !w) {
    return w;
  }
  if (auto w = write_file(root / "opt/orvel-test/payload", payload); !w) return w;
  // debsigs knows no zstd members.
  auto built = run("dpkg-deb", {compress ? "-Zxz" : "-Znone", "--root-owner-group", "--build",
                                root.string(), out.string()});
  std::filesystem::remove_all(root);
  if (!built) return std::unexpected(built.error());
  ::setenv("GNUPGHOME", home.c_str(), 1);
  // Adds the signature to the finished package in place. debsigs starts gpg itself, so the home
  // reaches it through the environment, which is process-wide, rather than through an option.
  auto signed_ok = run("debsigs", {"--sign=origin", "-k", signer, out.string()});
  ::unsetenv("GNUPGHOME");
  if (!signed_ok) return std::unexpected(signed_ok.error());
  return {};
}

}  // namespace signing
