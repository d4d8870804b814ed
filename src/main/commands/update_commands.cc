#include "src/main/commands/update_commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/os/temp_dir.h"
#include "platform/text/utf8.h"
#include "src/main/commands/command_args.h"
#include "src/main/fatal.h"
#include "src/main/update/base64_lenient.h"
#include "src/main/update/download_folder.h"
#include "src/main/update/installer_launch.h"
#include "src/main/update/installer_name.h"
#include "src/main/update/installer_signature.h"
#include "src/main/update/publisher_key.h"
#include "src/main/update/update_progress.h"
#include "src/main/update_slot.h"

namespace shell {
namespace {

// A chunk is decoded and written in pieces of this size, never held
// decoded as a whole.
constexpr size_t kChunkWritePiece = 256 * 1024;

std::expected<std::reference_wrapper<UpdateSlot>, std::string> slot_of(const CommandCall& call) {
  UpdateSlot* slot = call.app ? call.app->state().get<UpdateSlot>() : nullptr;
  if (slot == nullptr) {
    return std::unexpected("state not managed for field `slot` on command `" + call.name + "`");
  }
  return std::ref(*slot);
}

// Read by the command itself: missing or null is 0, and only a
// non-negative integer is taken.
std::expected<uint64_t, std::string> total_argument(const CommandCall& call) {
  const platform::Json* value = command_arg_present(call, "total");
  if (value == nullptr) return 0;
  if (value->is_number_unsigned()) return value->get<uint64_t>();
  if (value->is_number_integer() && value->get<int64_t>() >= 0) {
    return static_cast<uint64_t>(value->get<int64_t>());
  }
  return std::unexpected(
      invalid_args_text("total", call.name, invalid_type_text(*value, "a non-negative integer")));
}

const PublisherKey& publisher_key_of(const CommandCall& call) {
  static const PublisherKey kNone;
  const PublisherKey* key = call.app->state().get<PublisherKey>();
  return key != nullptr ? *key : kNone;
}

// The text the page receives for a path: UTF-8, any byte that is not
// replaced by U+FFFD.
std::string path_reply_text(const std::filesystem::path& path) {
  return platform::utf8_replace_invalid(path.native());
}

}  // namespace

CommandResult orvel_update_begin(CommandCall& call) {
  auto slot = slot_of(call);
  if (!slot) return std::unexpected(std::move(slot.error()));
  auto filename = command_arg_string(call, "filename");
  if (!filename) return std::unexpected(std::move(filename.error()));
  auto total = total_argument(call);
  if (!total) return std::unexpected(std::move(total.error()));

  auto name = sanitize_installer_name(*filename);
  if (!name) return std::unexpected(std::move(name.error()));
  auto folder = prepare_download_folder(platform::temp_dir());
  if (!folder) return std::unexpected(std::move(folder.error()));
  const std::filesystem::path file = *folder / *name;
  if (auto made = create_empty_download_file(file); !made) {
    return std::unexpected(std::move(made.error()));
  }

  UpdateSlot& s = slot->get();
  std::lock_guard lock(s.lock);
  s.path = file;
  s.total = *total;
  s.received = 0;
  return platform::Json(path_reply_text(file));
}

CommandResult orvel_update_chunk(CommandCall& call) {
  auto slot = slot_of(call);
  if (!slot) return std::unexpected(std::move(slot.error()));
  // Read in place: a chunk's text is large, and a copy of it would only
  // grow the process.
  const std::string* data = platform::json_string(call.args, "data");
  if (data == nullptr) {
    auto taken = command_arg_string(call, "data");  // the argument failure's text
    return std::unexpected(taken ? std::string("no data") : std::move(taken.error()));
  }
  auto size = check_base64_lenient(*data);
  if (!size) return std::unexpected(std::move(size.error()));

  UpdateProgress progress;
  {
    UpdateSlot& s = slot->get();
    std::lock_guard lock(s.lock);
    if (!s.path) return std::unexpected("no download in progress");
    auto file = DownloadAppender::open(*s.path);
    if (!file) return std::unexpected(std::move(file.error()));
    std::expected<void, std::string> written;
    (void)decode_base64_lenient_pieces(*data, kChunkWritePiece, [&](std::string_view piece) {
      written = file->write(piece);
      return written.has_value();
    });
    if (written) written = file->close();
    if (!written) return std::unexpected(std::move(written.error()));
    s.received += *size;
    progress.received = s.received;
    progress.total = s.total;
  }
  progress.percent = update_percent(progress.received, progress.total);
  (void)call.app->emit_all(kUpdateProgressEvent, update_progress_json(progress));
  return platform::Json(progress.received);
}

CommandResult orvel_update_install(CommandCall& call) {
  auto slot = slot_of(call);
  if (!slot) return std::unexpected(std::move(slot.error()));
  std::filesystem::path path;
  uint64_t total = 0;
  uint64_t received = 0;
  {
    UpdateSlot& s = slot->get();
    std::lock_guard lock(s.lock);
    if (!s.path) return std::unexpected("no download in progress");
    path = *s.path;
    total = s.total;
    received = s.received;
  }

  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || st.st_size == 0 ||
      static_cast<uint64_t>(st.st_size) != received) {
    return std::unexpected("incomplete download");
  }
  if (total != 0 && total != received) return std::unexpected("size mismatch");

  // Checked and started from a folder no command writes: a later begin of
  // the same name (from this page, another page or another shell) can then
  // not replace the file between its check and its start.
  auto moved = set_aside_for_check(path, path.parent_path());
  if (!moved) {
    return std::unexpected("installer signature check failed: cannot set the file aside: " +
                           moved.error());
  }
  if (auto verified = verify_installer(*moved, publisher_key_of(call)); !verified) {
    put_back_after_check(*moved, path);
    return std::unexpected(std::move(verified.error()));
  }
  // A freshly written file cannot be executed, and a read-only one takes no
  // further chunk.
  if (::chmod(moved->c_str(), installer_mode(*moved)) != 0) {
    std::string why = std::strerror(errno);
    put_back_after_check(*moved, path);
    return std::unexpected("Failed to start installer: " + why);
  }
  if (auto started = launch_installer(*moved); !started) {
    put_back_after_check(*moved, path);
    return std::unexpected(std::move(started.error()));
  }

  // The installer runs on by itself; the shell ends shortly after the page
  // has its answer.
  try {
    std::thread(exit_after_installer, call.app).detach();
  } catch (const std::system_error& e) {
    fail_unrecoverable(std::string("unable to start the thread that ends the shell: ") + e.what());
  }
  return platform::Json(path_reply_text(*moved));
}

}  // namespace shell
