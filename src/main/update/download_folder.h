// The download folder "orvel-update" in the temporary folder, and the files
// in it. The folder has a fixed name in a place every user can write, so it
// is taken only when it is a private folder of ours, and files in it are
// never opened through a link: otherwise another user could plant a link or
// swap a file between its check and its start.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kDownloadFolderName = "orvel-update";

// `temp_dir`/orvel-update, made (with missing parents) when absent, with
// mode 0700. An existing one must be a real directory owned by this user
// with no access for group or others.
[[nodiscard]] std::expected<std::filesystem::path, std::string> prepare_download_folder(
    const std::filesystem::path& temp_dir);

// Replaces whatever `file` names with a new, empty file of mode 0600. An
// existing file is unlinked, never truncated: it may be a running installer
// (truncation fails then), or a file that was started already.
[[nodiscard]] std::expected<void, std::string> create_empty_download_file(
    const std::filesystem::path& file);

// The existing `file`, open for appending piece by piece; closed when it
// goes.
class DownloadAppender {
 public:
  [[nodiscard]] static std::expected<DownloadAppender, std::string> open(
      const std::filesystem::path& file);
  DownloadAppender(DownloadAppender&& other) noexcept;
  DownloadAppender& operator=(DownloadAppender&&) = delete;
  ~DownloadAppender();

  [[nodiscard]] std::expected<void, std::string> write(std::string_view bytes);
  [[nodiscard]] std::expected<void, std::string> close();

 private:
  explicit DownloadAppender(int fd) : fd_(fd) {}
  int fd_;
};

// Moves `file` into a new private folder inside `folder`, which no command
// writes, and returns its new path: there it is checked and started, out of
// reach of a later begin of the same name.
[[nodiscard]] std::expected<std::filesystem::path, std::string> set_aside_for_check(
    const std::filesystem::path& file, const std::filesystem::path& folder);

// Undoes set_aside_for_check after a failed check or start: `moved` goes back
// to `original` with mode 0600 and its private folder is removed.
void put_back_after_check(const std::filesystem::path& moved,
                          const std::filesystem::path& original);

}  // namespace shell
