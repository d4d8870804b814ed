/*
 * Takes a download from an empty file to a path ready for checking, with plain system calls whose
 * errors come back as text. The folder is prepared first, the file is created empty, appenders add
 * bytes to it, and the finished file is renamed into a fresh subfolder, from which it can be put
 * back.
 */
#include "src/main/update/download_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace shell {
namespace {

std::unexpected<std::string> os_error(int code) {
  return std::unexpected(std::string(std::strerror(code)));
}

}  // namespace

std::expected<std::filesystem::path, std::string> prepare_download_folder(
    const std::filesystem::path& temp_dir) {
  std::error_code error;
  std::filesystem::create_directories(temp_dir, error);
  if (error) return std::unexpected(error.message());
  const std::filesystem::path folder = temp_dir / kDownloadFolderName;
  // EEXIST is no success yet: whatever holds the name is examined below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return os_error(errno);

  struct stat st {};
  // lstat looks at a link itself, so a link to a directory fails S_ISDIR; a mode of 0755 fails
  // too, as 0755 & 077 is 055.
  if (::lstat(folder.c_str(), &st) != 0) return os_error(errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    return std::unexpected("the download folder " + folder.string() +
                           " is not a private folder of this user");
  }
  return folder;
}

std::expected<void, std::string> create_empty_download_file(const std::filesystem::path& file) {
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) return os_error(errno);
  // With O_EXCL the open fails if the name has come back since the unlink.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return os_error(errno);
  ::close(fd);
  return {};
}

std::expected<DownloadAppender, std::string> DownloadAppender::open(
    const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return os_error(errno);
  return DownloadAppender(fd);
}

DownloadAppender::DownloadAppender(DownloadAppender&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

DownloadAppender::~DownloadAppender() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<void, std::string> DownloadAppender::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return os_error(errno);
    // A short write leaves the rest for the next turn: 4 of 10 bytes taken, 6 remain.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

std::expected<void, std::string> DownloadAppender::close() {
  // Cleared before closing, so the destructor cannot close a number the system may have reused.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return os_error(errno);
  return {};
}

std::expected<std::filesystem::path, std::string> set_aside_for_check(
    const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::string pattern = (folder / "install-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return os_error(errno);
  const std::filesystem::path moved = std::filesystem::path(pattern) / file.filename();
  if (::rename(file.c_str(), moved.c_str()) != 0) {
    // Saved because rmdir may overwrite errno.
    const int code = errno;
    ::rmdir(pattern.c_str());
    return os_error(code);
  }
  return moved;
}

// The private folder goes last, since rmdir removes only an empty one; failures are ignored.
void put_back_after_check(const std::filesystem::path& moved,
                          const std::filesystem::path& original) {
  (void)::chmod(moved.c_str(), 0600);
  (void)::rename(moved.c_str(), original.c_str());
  (void)::rmdir(moved.parent_path().c_str());
}

}  // namespace shell
