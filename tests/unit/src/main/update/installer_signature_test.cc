// The signature check on real signed installers, made at build time with
// gpg, objcopy, dpkg-deb and debsigs (tests/signing).
#include "src/main/update/installer_signature.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/os/process.h"
#include "src/main/update/appimage_layout.h"
#include "src/main/update/deb_layout.h"
#include "tests/signing/installer_signing.h"
#include "tests/unit/src/main/temp_dir.h"

namespace shell {
namespace {

const std::filesystem::path kDir = ORVEL_TEST_INSTALLERS_DIR "/unit";

PublisherKey key_named(const std::string& name) {
  return PublisherKey{.armored = *signing::read_file(kDir / (name + ".asc")),
                      .fingerprint = *signing::read_file(kDir / (name + ".fpr"))};
}

// Whether an agent runs for a key home under `dir`; tests running at the
// same time each have a folder of their own.
bool agent_running(const std::filesystem::path& dir) {
  auto out =
      platform::process_output({.program = "pgrep", .args = {"-f", "gpg-agent.*" + dir.string()}});
  return out && out->status.success();
}

// Where the program starts running, as a file offset: gcc's executables
// load their code at the address equal to its file offset.
uint64_t entry_offset(const std::string& elf) {
  Elf64_Ehdr header;
  std::memcpy(&header, elf.data(), sizeof header);
  return header.e_entry;
}

class InstallerSignature : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("TMPDIR", tmp_.path().c_str(), 1); }
  void TearDown() override {
    ::unsetenv("TMPDIR");
    EXPECT_EQ(key_homes_left(), "");
    EXPECT_FALSE(agent_running(tmp_.path()));
  }

  // The private key homes still there, by name.
  std::string key_homes_left() const {
    std::string left;
    for (const auto& entry : std::filesystem::directory_iterator(tmp_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("orvel-verify")) left += name + " ";
    }
    return left;
  }

  // A copy of a built installer, with the byte at `flip` changed.
  std::filesystem::path copy(const std::string& name, std::optional<uint64_t> flip = {}) {
    const auto to = tmp_.path() / name;
    std::filesystem::copy_file(kDir / name, to, std::filesystem::copy_options::overwrite_existing);
    if (flip) {
      std::string bytes = *signing::read_file(to);
      bytes[*flip] = static_cast<char>(bytes[*flip] ^ 0x01);
      EXPECT_TRUE(signing::write_file(to, bytes));
    }
    return to;
  }

  testing::ScopedTempDir tmp_;
};

TEST_F(InstallerSignature, AcceptsThePublishersSignatureByItsPrimaryOrSubkey) {
  const PublisherKey publisher = key_named("publisher");
  for (const char* name : {"subkey.AppImage", "primary.AppImage", "good.deb"}) {
    SCOPED_TRACE(name);
    auto verdict = verify_installer(copy(name), publisher);
    EXPECT_TRUE(verdict) << verdict.error();
  }
}

TEST_F(InstallerSignature, RefusesEveryoneElse) {
  struct Case {
    const char* file;
    const char* key;
    const char* why;
  };
  const Case kCases[] = {
      {"other.AppImage", "publisher", "not signed by the publisher"},
      {"other.deb", "publisher", "not signed by the publisher"},
      // ".sig_key" holds its signer's key, which is never taken.
      {"sigkey.AppImage", "publisher", "not signed by the publisher"},
      {"expired.AppImage", "expired", "the signing key has expired"},
      {"revoked.AppImage", "revoked", "the signing key was revoked"},
      {"unsigned.AppImage", "publisher", "no signature"},
      {"subkey.AppImage", "other", "not signed by the publisher"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + " against " + c.key);
    auto verdict = verify_installer(copy(c.file), key_named(c.key));
    ASSERT_FALSE(verdict);
    EXPECT_EQ(verdict.error(), std::string("installer signature check failed: ") + c.why);
  }
}

TEST_F(InstallerSignature, OneChangedByteInAnySignedPartIsRefused) {
  const PublisherKey publisher = key_named("publisher");
  const std::string appimage = *signing::read_file(kDir / "subkey.AppImage");
  auto elf = read_appimage_layout(MemorySource(appimage));
  ASSERT_TRUE(elf);
  const std::string deb = *signing::read_file(kDir / "good.deb");
  auto ar = read_deb_layout(MemorySource(deb));
  ASSERT_TRUE(ar);

  struct Case {
    const char* what;
    const char* file;
    uint64_t offset;
  };
  const Case kCases[] = {
      {"ELF header", "subkey.AppImage", 24},
      {"code at the entry point", "subkey.AppImage", entry_offset(appimage)},
      {"appended payload", "subkey.AppImage", appimage.size() - 1},
      {"the signature itself", "subkey.AppImage", elf->signature_section.offset + 40},
      {"debian-binary", "good.deb", ar->signed_members[0].offset},
      {"control member", "good.deb", ar->signed_members[1].offset + 20},
      {"data member", "good.deb", ar->signed_members[2].end() - 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto verdict = verify_installer(copy(c.file, c.offset), publisher);
    EXPECT_FALSE(verdict);
  }
  // ".sig_key" is zeroed for the digest: what it holds does not count.
  EXPECT_TRUE(verify_installer(copy("subkey.AppImage", elf->key_section.offset + 3), publisher));
}

// gpg cannot read a signature with a changed byte; gpgme then answers while
// gpg is still ending in the key home, which must go all the same. The
// window is short, so the check is made many times.
TEST_F(InstallerSignature, AnUnreadableSignatureLeavesNoKeyHome) {
  const std::string appimage = *signing::read_file(kDir / "subkey.AppImage");
  auto elf = read_appimage_layout(MemorySource(appimage));
  ASSERT_TRUE(elf);
  const auto file = copy("subkey.AppImage", elf->signature_section.offset + 40);
  const PublisherKey publisher = key_named("publisher");
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    auto verdict = verify_installer(file, publisher);
    ASSERT_FALSE(verdict);
    EXPECT_EQ(verdict.error(), "installer signature check failed: no signature");
    ASSERT_EQ(key_homes_left(), "");
  }
}

TEST_F(InstallerSignature, WithoutAPublisherKeyOrAVerifierNothingPasses) {
  auto no_key = verify_installer(copy("subkey.AppImage"), PublisherKey{});
  ASSERT_FALSE(no_key);
  EXPECT_EQ(no_key.error(), "installer signature check failed: no publisher key in this build");

  for (const char* name : {"setup.exe", "Setup.MSI"}) {
    const auto file = tmp_.path() / name;
    ASSERT_TRUE(signing::write_file(file, "MZ"));
    auto verdict = verify_installer(file, key_named("publisher"));
    ASSERT_FALSE(verdict);
    EXPECT_EQ(verdict.error(),
              "installer signature check failed: no verifier for Windows installers on this "
              "system");
  }
}

TEST_F(InstallerSignature, APinnedFingerprintThatIsNotTheKeysRefusesAll) {
  PublisherKey mixed = key_named("publisher");
  mixed.fingerprint = key_named("other").fingerprint;
  EXPECT_FALSE(verify_installer(copy("subkey.AppImage"), mixed));
}

}  // namespace
}  // namespace shell
