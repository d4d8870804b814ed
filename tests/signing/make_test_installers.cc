// Makes the signed test installers once, at build time:
//   make_test_installers <marker-elf> <out-dir> [<e2e-key-home> <e2e-fingerprint>]
// <out-dir>/unit holds keys and installers for the signature check's unit
// tests; with an e2e key, <out-dir>/e2e holds the end-to-end tests' ones.
#include <cstdio>
#include <string>

#include "tests/signing/installer_signing.h"

namespace {

using signing::Path;

// Gives exit code 1 along with the message, so a step can end with `return failed(...)` and main
// hands the value on as the process status.
int failed(const std::string& why) {
  std::fprintf(stderr, "make_test_installers: %s\n", why.c_str());
  return 1;
}

// Evaluates `expr` once and leaves the enclosing function with 1 on an error, so it fits only
// functions that return int. The do-while makes it one statement, which keeps it usable after an
// `if` without braces.
#define TRY(expr)                                                        \
  do {                                                                   \
    if (auto result_ = (expr); !result_) return failed(result_.error()); \
  } while (0)

// Tests find a key's fingerprint beside its armoured text.
std::expected<void, std::string> save_key(const Path& home, const std::string& fpr, const Path& dir,
                                          const std::string& name) {
  // The text is what gpg exports at this moment, so any change to the key has to be made before
  // this call.
  auto armored = signing::export_public(home, fpr);
  if (!armored) return std::unexpected(armored.error());
  if (auto w = signing::write_file(dir / (name + ".asc"), *armored); !w) return w;
  // Written without a newline, so a reader gets the bare fingerprint.
  return signing::write_file(dir / (name + ".fpr"), fpr);
}

const std::string kPayload(4096, 'P');  // stands in for the file system an AppImage carries

// Builds four keys, signs one installer or more with each, and saves the public keys last. The
// order matters for the revoked key, which has to sign while it is still valid.
int make_unit(const Path& elf, const Path& out) {
  // main ends the agents of the direct children of this folder, so a new key home belongs right
  // here and not deeper.
  const Path homes = out / "gnupg";
  const Path pub = homes / "publisher";
  const Path other = homes / "other";
  const Path expired = homes / "expired";
  const Path revoked = homes / "revoked";

  // The signing subkey lets this one key make two kinds of signature: the plain fingerprint signs
  // with the subkey, and the fingerprint with "!" signs with the primary key.
  auto pub_fpr = signing::make_key(
      pub, {.uid = "Publisher <publisher@orvel.example>", .signing_subkey = true});
  if (!pub_fpr) return failed(pub_fpr.error());
  auto other_fpr = signing::make_key(other, {.uid = "Other <other@orvel.example>"});
  if (!other_fpr) return failed(other_fpr.error());
  // Made and used two days ago, valid for one.
  const std::string past = "20261229T120000";
  auto expired_fpr = signing::make_key(
      expired, {.uid = "Expired <expired@orvel.example>", .expire = "1d", .faked_time = past});
  if (!expired_fpr) return failed(expired_fpr.error());
  auto revoked_fpr = signing::make_key(revoked, {.uid = "Revoked <revoked@orvel.example>"});
  if (!revoked_fpr) return failed(revoked_fpr.error());

  // Builds the file first and then signs it in place. An empty `home` stops after the first step
  // and leaves the signature section empty.
  const auto appimage = [&](const std::string& name, const Path& home, const std::string& signer,
                            const std::string& key_text = "",
                            const std::string& time = "") -> std::expected<void, std::string> {
    const Path file = out / name;
    if (auto made = signing::make_appimage(elf, file, kPayload, key_text); !made) return made;
    if (home.empty()) return {};
    return signing::sign_appimage(home, signer, file, time);
  };
  TRY(appimage("subkey.AppImage", pub, *pub_fpr));
  TRY(appimage("primary.AppImage", pub, *pub_fpr + "!"));
  TRY(appimage("other.AppImage", other, *other_fpr));
  // gpg will not sign with an expired key, so the signature is made at the same faked time as the
  // key, inside its one day of validity.
  TRY(appimage("expired.AppImage", expired, *expired_fpr, "", past));
  TRY(appimage("revoked.AppImage", revoked, *revoked_fpr));
  TRY(appimage("unsigned.AppImage", Path(), ""));
  auto other_key = signing::export_public(other, *other_fpr);
  if (!other_key) return failed(other_key.error());
  // This file carries its signer's public key in ".sig_key", which the other AppImages leave
  // empty.
  TRY(appimage("sigkey.AppImage", other, *other_fpr, *other_key));
  TRY(signing::make_signed_deb(pub, *pub_fpr, out / "good.deb", kPayload));
  TRY(signing::make_signed_deb(other, *other_fpr, out / "other.deb", kPayload));

  // Comes after the last signature by this key, because gpg refuses to sign with a revoked one,
  // and before save_key, so that revoked.asc contains the revocation.
  TRY(signing::revoke_key(revoked, *revoked_fpr));
  TRY(save_key(pub, *pub_fpr, out, "publisher"));
  TRY(save_key(other, *other_fpr, out, "other"));
  TRY(save_key(expired, *expired_fpr, out, "expired"));
  TRY(save_key(revoked, *revoked_fpr, out, "revoked"));
  for (const Path& home : {pub, other, expired, revoked}) signing::end_agent(home);
  return 0;
}

// The end-to-end key and its home come from the caller; only the stranger's key is made here. The
// two AppImages are built from the same input and differ in their signer.
int make_e2e(const Path& elf, const Path& out, const Path& e2e_home, const std::string& e2e_fpr) {
  const Path other = out / "gnupg" / "other";
  auto other_fpr = signing::make_key(other, {.uid = "Stranger <stranger@orvel.example>"});
  if (!other_fpr) return failed(other_fpr.error());
  const std::string payload(4096, 'P');
  TRY(signing::make_appimage(elf, out / "marker.AppImage", payload));
  TRY(signing::sign_appimage(e2e_home, e2e_fpr, out / "marker.AppImage"));
  TRY(signing::make_appimage(elf, out / "stranger.AppImage", payload));
  TRY(signing::sign_appimage(other, *other_fpr, out / "stranger.AppImage"));
  TRY(signing::make_signed_deb(e2e_home, e2e_fpr, out / "marker.deb", payload));
  signing::end_agent(other);
  signing::end_agent(e2e_home);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The key home and its fingerprint are given together or not at all, so four is no valid count.
  if (argc != 3 && argc != 5) {
    return failed("usage: make_test_installers <marker-elf> <out-dir> [<e2e-home> <e2e-fpr>]");
  }
  const Path elf = argv[1];
  const Path out = argv[2];
  std::error_code ignored;
  // Clears the results of an earlier run, key homes included, so that each key home starts out
  // empty.
  std::filesystem::remove_all(out, ignored);
  std::filesystem::create_directories(out / "unit");
  int rc = make_unit(elf, out / "unit");
  if (rc == 0 && argc == 5) {
    std::filesystem::create_directories(out / "e2e");
    rc = make_e2e(elf, out / "e2e", argv[3], argv[4]);
  }
  // Also after a failure: no agent may outlive the build step.
  for (const auto& home : std::filesystem::directory_iterator(out / "unit" / "gnupg", ignored)) {
    signing::end_agent(home.path());
  }
  // With an error code, the iterator of a missing folder equals the end iterator, so this loop
  // does nothing when the e2e part was not made.
  for (const auto& home : std::filesystem::directory_iterator(out / "e2e" / "gnupg", ignored)) {
    signing::end_agent(home.path());
  }
  // The caller's key home is not one of those made under "gnupg", so it needs a call of its own.
  if (argc == 5) signing::end_agent(argv[3]);
  return rc;
}
