/*
 * Decides whether an installer carries a good OpenPGP signature by the pinned publisher key.
 * verify_installer opens the file once and uses that descriptor throughout; from the layout it
 * takes the signature and the signed data, which is a digest text for an AppImage and a stream of
 * three members for a Debian package. The key is imported into a throwaway home, gpgme verifies,
 * and judge reads the outcome. Failures along the way return a text, and success is reached only
 * through judge. Objects are declared so that the gpgme context goes before the home that gpg
 * works in.
 */
#include "src/main/update/installer_signature.h"

#include <fcntl.h>
#include <glib.h>
#include <gpgme.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os/temp_dir.h"
#include "src/main/update/appimage_layout.h"
#include "src/main/update/deb_layout.h"
#include "src/main/update/installer_name.h"

namespace shell {
namespace {

using Failure = std::unexpected<std::string>;

// Far more than any detached signature (a few hundred bytes, or a few
// kilobytes armoured); a file's claim of more is not read into memory.
constexpr uint64_t kMaxSignatureBytes = 1 << 20;

Failure fail(std::string_view why) {
  return Failure("installer signature check failed: " + std::string(why));
}

struct GpgmeCtxRelease {
  void operator()(gpgme_ctx_t ctx) const noexcept { gpgme_release(ctx); }
};
using GpgmeCtx = std::unique_ptr<std::remove_pointer_t<gpgme_ctx_t>, GpgmeCtxRelease>;
struct GpgmeDataRelease {
  void operator()(gpgme_data_t data) const noexcept { gpgme_data_release(data); }
};
using GpgmeData = std::unique_ptr<std::remove_pointer_t<gpgme_data_t>, GpgmeDataRelease>;
struct GpgmeKeyRelease {
  void operator()(gpgme_key_t key) const noexcept { gpgme_key_unref(key); }
};
using GpgmeKey = std::unique_ptr<std::remove_pointer_t<gpgme_key_t>, GpgmeKeyRelease>;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

// The library wants its version check once per process before any use.
std::expected<void, std::string> init_gpgme() {
  // call_once makes concurrent first checks wait for one result, and a failure stays: later checks
  // in this process get the same answer.
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = gpgme_check_version(nullptr) != nullptr &&
         gpgme_engine_check_version(GPGME_PROTOCOL_OpenPGP) == GPG_ERR_NO_ERROR;
  });
  if (!ok) return fail("no OpenPGP engine");
  return {};
}

// Far longer than gpg takes to end once gpgme has let go of it.
constexpr int kRemoveAttempts = 200;
// 200 tries with 5 ms between them bound the destructor's wait to about one second, plus the time
// spent removing.
constexpr std::chrono::milliseconds kRemoveRetryDelay{5};

// A key home for one check. "no-autostart": nothing here needs the agent,
// and without it every check would leave an agent daemon running.
class PrivateHome {
 public:
  static std::expected<PrivateHome, std::string> make() {
    std::string pattern = (platform::temp_dir() / "orvel-verify-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      return fail(std::string("no private key home: ") + std::strerror(errno));
    }
    // From here the object owns the folder, so the return below for unwritable settings also
    // removes it.
    PrivateHome home(pattern);
    std::ofstream conf(home.path_ / "gpg.conf");
    conf << "no-autostart\n";
    if (!conf.flush()) return fail("no private key home: cannot write its settings");
    return home;
  }
  // Emptying the source's path leaves one owner; otherwise destroying the moved-from object in
  // make would delete the home just handed out.
  PrivateHome(PrivateHome&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  PrivateHome& operator=(PrivateHome&&) = delete;
  // gpgme may answer before gpg has ended: on a signature it cannot read
  // (gpg says NODATA) it cancels the operation and returns at once, while
  // gpg goes on to remove its lock files from the home on its way out. A
  // removal that meets one of them vanishing fails, so it is tried again
  // until gpg is done; once the folder is gone nothing can be made in it.
  ~PrivateHome() {
    if (path_.empty()) return;
    for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
      std::error_code error;
      std::filesystem::remove_all(path_, error);
      if (!error) return;
      std::this_thread::sleep_for(kRemoveRetryDelay);
    }
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  explicit PrivateHome(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

std::string upper_hex(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = g_ascii_toupper(c);
  return out;
}

// The three members, read straight from the file as gpg asks for them.
struct MemberStream {
  const FileSource* source;
  std::array<ByteRange, 3> ranges;
  size_t member = 0;
  uint64_t done = 0;  // within the current member
};

// Serves as gpgme's read callback: a count above zero is data, 0 the end, -1 an error with errno
// set. Members of 4, 1000 and 5000 bytes read through a 4096-byte buffer give 4, 1000, 4096, 904,
// then 0, so gpg sees them joined without headers or padding.
ssize_t read_members(void* handle, void* buffer, size_t size) noexcept {
  auto* stream = static_cast<MemberStream*>(handle);
  // A loop, not a single step, so that an empty member is passed over instead of being taken for
  // the end.
  while (stream->member < stream->ranges.size() &&
         stream->done == stream->ranges[stream->member].size) {
    ++stream->member;
    stream->done = 0;
  }
  if (stream->member == stream->ranges.size()) return 0;
  const ByteRange& range = stream->ranges[stream->member];
  const size_t count = static_cast<size_t>(std::min<uint64_t>(size, range.size - stream->done));
  const ssize_t n =
      ::pread(stream->source->fd(), buffer, count, static_cast<off_t>(range.offset + stream->done));
  if (n <= 0) {
    // The file ended inside a member. Returning 0 would look like a normal end of the signed data,
    // so it becomes an I/O error.
    if (n == 0) errno = EIO;
    return -1;
  }
  stream->done += static_cast<uint64_t>(n);
  return n;
}

// The 64 lower-case hex digits of SHA-256 over the file with `zeroed` taken
// as zero bytes.
std::expected<std::string, std::string> zeroed_sha256(const FileSource& source,
                                                      const std::array<ByteRange, 2>& zeroed) {
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> sum(g_checksum_new(G_CHECKSUM_SHA256),
                                                             g_checksum_free);
  std::vector<char> buffer(1 << 20);
  uint64_t offset = 0;
  while (offset < source.size()) {
    const size_t count =
        static_cast<size_t>(std::min<uint64_t>(buffer.size(), source.size() - offset));
    const ssize_t n = ::pread(source.fd(), buffer.data(), count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot read the installer");
    const ByteRange piece{offset, static_cast<uint64_t>(n)};
    for (const ByteRange& z : zeroed) {
      // The overlap of this piece with the zeroed range. A piece from 1048576 and a range from
      // 1048000 to 1049000 give from 1048576 and to 1049000: the first 424 buffer bytes are
      // cleared, and the earlier part was cleared with the piece before.
      const uint64_t from = std::max(piece.offset, z.offset);
      const uint64_t to = std::min(piece.end(), z.end());
      if (from < to) std::memset(buffer.data() + (from - offset), 0, to - from);
    }
    g_checksum_update(sum.get(), reinterpret_cast<const guchar*>(buffer.data()),
                      static_cast<gssize>(n));
    offset += static_cast<uint64_t>(n);
  }
  return std::string(g_checksum_get_string(sum.get()));
}

// Judges by the verify result alone: the verify call itself succeeds for a
// bad signature too.
std::expected<void, std::string> judge(gpgme_ctx_t ctx, const std::string& pinned) {
  gpgme_verify_result_t result = gpgme_op_verify_result(ctx);
  if (result == nullptr || result->signatures == nullptr) return fail("no signature");
  gpgme_signature_t sig = result->signatures;
  if (sig->next != nullptr) return fail("more than one signature");
  // Only a status of no error goes on; codes not named here fall to the default and are refused.
  switch (gpgme_err_code(sig->status)) {
    case GPG_ERR_NO_ERROR:
      break;
    case GPG_ERR_BAD_SIGNATURE:
      return fail("the installer was changed after it was signed");
    case GPG_ERR_NO_PUBKEY:
      return fail("not signed by the publisher");
    case GPG_ERR_KEY_EXPIRED:
    case GPG_ERR_SIG_EXPIRED:
      return fail("the signing key has expired");
    case GPG_ERR_CERT_REVOKED:
      return fail("the signing key was revoked");
    default:
      return fail("bad signature");
  }
  // A second gate: one of these bits refuses even after a status of no error. The valid bit is not
  // required, since a key just imported into an empty home has no owner trust.
  constexpr unsigned kRefused = GPGME_SIGSUM_RED | GPGME_SIGSUM_KEY_REVOKED |
                                GPGME_SIGSUM_KEY_EXPIRED | GPGME_SIGSUM_SIG_EXPIRED |
                                GPGME_SIGSUM_KEY_MISSING;
  if (sig->wrong_key_usage != 0 || (sig->summary & kRefused) != 0 || sig->fpr == nullptr) {
    return fail("bad signature");
  }

  // gpg signs with the newest signing subkey, so the signer is often not
  // the primary key.
  gpgme_key_t raw_key = nullptr;
  // Looked up by the pinned fingerprint, not by the signer's, so the loop below asks whether the
  // signer belongs to the publisher's key.
  if (gpgme_get_key(ctx, pinned.c_str(), &raw_key, 0) != GPG_ERR_NO_ERROR) {
    return fail("the publisher key is missing");
  }
  GpgmeKey key(raw_key);
  const std::string signer = upper_hex(sig->fpr);
  for (gpgme_subkey_t sub = key->subkeys; sub != nullptr; sub = sub->next) {
    if (sub->fpr == nullptr || upper_hex(sub->fpr) != signer) continue;
    // The first entry of the list is the primary key; other entries count only if they can sign.
    if (sub == key->subkeys || sub->can_sign != 0) return {};
  }
  return fail("not signed by the publisher");
}

std::expected<void, std::string> import_publisher_key(gpgme_ctx_t ctx, const PublisherKey& key) {
  gpgme_data_t raw = nullptr;
  // The last argument 0 makes gpgme use the caller's bytes without a copy, so key must outlive
  // data.
  if (gpgme_data_new_from_mem(&raw, key.armored.data(), key.armored.size(), 0) !=
      GPG_ERR_NO_ERROR) {
    return fail("cannot read the publisher key");
  }
  GpgmeData data(raw);
  if (gpgme_op_import(ctx, data.get()) != GPG_ERR_NO_ERROR) {
    return fail("cannot read the publisher key");
  }
  gpgme_import_result_t imported = gpgme_op_import_result(ctx);
  // Exactly one key must have been read, and its fingerprint must be the pinned one; a text with
  // two keys is refused even if one of them is pinned.
  if (imported == nullptr || imported->considered != 1 || imported->imports == nullptr ||
      imported->imports->next != nullptr || imported->imports->fpr == nullptr ||
      imported->imports->result != GPG_ERR_NO_ERROR ||
      upper_hex(imported->imports->fpr) != upper_hex(key.fingerprint)) {
    return fail("the publisher key is not the pinned one");
  }
  return {};
}

}  // namespace

std::expected<void, std::string> verify_installer(const std::filesystem::path& path,
                                                  const PublisherKey& publisher_key) {
  if (publisher_key.armored.empty()) return fail("no publisher key in this build");
  const std::optional<InstallerKind> kind = installer_kind(path.filename().string());
  if (!kind) return fail("unknown installer kind");
  if (*kind == InstallerKind::Windows) {
    return fail("no verifier for Windows installers on this system");
  }

  const Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return fail(std::string("cannot open the installer: ") + std::strerror(errno));
  struct stat st {};
  // Asked of the open descriptor, so the answer is about the file that is read below, even if the
  // path is renamed meanwhile.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return fail("not a regular file");
  const FileSource source(fd.get(), static_cast<uint64_t>(st.st_size));

  // What gpg reads: the detached signature, and the signed bytes.
  std::string signature;
  std::string signed_text;  // AppImage: the digest text
  MemberStream members{.source = &source, .ranges = {}};
  if (*kind == InstallerKind::AppImage) {
    auto layout = read_appimage_layout(source);
    if (!layout) return fail(layout.error());
    if (layout->signature_section.size > kMaxSignatureBytes) return fail("signature too large");
    auto section = source.read(layout->signature_section.offset, layout->signature_section.size);
    if (!section) return fail("cannot read the signature");
    // The section may be longer than the signature; the text ends at the first zero byte, or at
    // the section's end when there is none.
    signature = section->substr(0, section->find('\0'));
    // The signature covers these 64 hex digits, with no newline, not the file's own bytes. The two
    // sections count as zeros, so their contents do not affect the digest.
    auto digest = zeroed_sha256(source, {layout->signature_section, layout->key_section});
    if (!digest) return std::unexpected(std::move(digest.error()));
    signed_text = std::move(*digest);
  } else {
    auto layout = read_deb_layout(source);
    if (!layout) return fail(layout.error());
    if (layout->signature.size > kMaxSignatureBytes) return fail("signature too large");
    auto member = source.read(layout->signature.offset, layout->signature.size);
    if (!member) return fail("cannot read the signature");
    signature = std::move(*member);
    members.ranges = layout->signed_members;
  }
  if (signature.empty()) return fail("no signature");

  if (auto ready = init_gpgme(); !ready) return ready;
  auto home = PrivateHome::make();
  if (!home) return std::unexpected(std::move(home.error()));

  std::expected<void, std::string> verdict;
  {
    gpgme_ctx_t raw_ctx = nullptr;
    if (gpgme_new(&raw_ctx) != GPG_ERR_NO_ERROR) return fail("no OpenPGP context");
    GpgmeCtx ctx(raw_ctx);
    // Points gpg at the private home, so the user's own keyring plays no part.
    if (gpgme_ctx_set_engine_info(ctx.get(), GPGME_PROTOCOL_OpenPGP, nullptr,
                                  home->path().c_str()) != GPG_ERR_NO_ERROR) {
      return fail("no OpenPGP context");
    }
    gpgme_set_offline(ctx.get(), 1);
    if (auto imported = import_publisher_key(ctx.get(), publisher_key); !imported) return imported;

    gpgme_data_t raw_sig = nullptr;
    gpgme_data_t raw_signed = nullptr;
    if (gpgme_data_new_from_mem(&raw_sig, signature.data(), signature.size(), 0) !=
        GPG_ERR_NO_ERROR) {
      return fail("cannot read the signature");
    }
    GpgmeData sig(raw_sig);
    // gpgme keeps a pointer to this struct and to members, so both must live until signed_data is
    // released; the declaration order sees to that. Without a seek callback the data is read once,
    // front to back.
    gpgme_data_cbs callbacks{
        .read = read_members, .write = nullptr, .seek = nullptr, .release = nullptr};
    const gpgme_error_t made =
        *kind == InstallerKind::AppImage
            ? gpgme_data_new_from_mem(&raw_signed, signed_text.data(), signed_text.size(), 0)
            : gpgme_data_new_from_cbs(&raw_signed, &callbacks, &members);
    if (made != GPG_ERR_NO_ERROR) return fail("cannot read the installer");
    GpgmeData signed_data(raw_signed);

    if (gpgme_error_t err = gpgme_op_verify(ctx.get(), sig.get(), signed_data.get(), nullptr);
        err != GPG_ERR_NO_ERROR) {
      return fail(gpgme_err_code(err) == GPG_ERR_NO_DATA ? "no signature" : "bad signature");
    }
    // The result belongs to the context, so it is judged before ctx goes.
    verdict = judge(ctx.get(), upper_hex(publisher_key.fingerprint));
  }
  return verdict;
}

}  // namespace shell
