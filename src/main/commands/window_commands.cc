#include "src/main/commands/window_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/os/current_exe.h"
#include "platform/os/process.h"
#include "src/main/commands/command_args.h"
#include "src/main/commands/panel_host_check.h"
#include "src/main/commands/window_label.h"
#include "src/main/commands/window_size.h"
#include "src/main/init_script.h"
#include "src/main/panel_address.h"

namespace shell {
namespace {

// "اورول", the maker's name.
constexpr std::string_view kDefaultWindowTitle = "\u0627\u0648\u0631\u0648\u0644";

CommandResult answer(std::expected<void, std::string> done) {
  if (!done) return std::unexpected(std::move(done.error()));
  return platform::Json(nullptr);
}

CommandResult resize_and_centre(CallingWindow& window, int width, int height) {
  // Only the resize is answered: the state changes and the move are requests
  // that a window already in that state has no use for.
  (void)window.set_fullscreen(false);
  (void)window.unmaximize();
  if (auto resized = window.set_size(width, height); !resized) {
    return std::unexpected(std::move(resized.error()));
  }
  (void)window.center();
  return platform::Json(nullptr);
}

}  // namespace

CommandResult orvel_window_ctl(CommandCall& call) {
  auto op = command_arg_string(call, "op");
  if (!op) return std::unexpected(std::move(op.error()));
  // Read for every op, so that a wrong type fails "close" too.
  auto width = command_arg_opt_f64(call, "width");
  if (!width) return std::unexpected(std::move(width.error()));
  auto height = command_arg_opt_f64(call, "height");
  if (!height) return std::unexpected(std::move(height.error()));
  auto found = command_arg_calling_window(call);
  if (!found) return std::unexpected(std::move(found.error()));
  CallingWindow& window = *found;

  if (*op == "size") {
    return resize_and_centre(window, clamp_size(*width, kResizeLimits.width),
                             clamp_size(*height, kResizeLimits.height));
  }
  if (*op == "close") return answer(window.close());
  if (*op == "front") {
    (void)window.show();
    return answer(window.set_focus());
  }
  if (*op == "framed") return answer(window.set_decorations(true));
  if (*op == "frameless") return answer(window.set_decorations(false));
  if (*op == "maximize") return answer(window.maximize());
  if (*op == "fullscreen") return answer(window.set_fullscreen(true));
  return std::unexpected("orvel_window_ctl: unknown op");
}

CommandResult orvel_open_window(CommandCall& call) {
  auto url = command_arg_string(call, "url");
  if (!url) return std::unexpected(std::move(url.error()));
  auto width = command_arg_opt_f64(call, "width");
  if (!width) return std::unexpected(std::move(width.error()));
  auto height = command_arg_opt_f64(call, "height");
  if (!height) return std::unexpected(std::move(height.error()));
  auto asked_label = command_arg_opt_string(call, "label");
  if (!asked_label) return std::unexpected(std::move(asked_label.error()));
  auto title = command_arg_opt_string(call, "title");
  if (!title) return std::unexpected(std::move(title.error()));
  auto app = command_arg_app_handle(call);
  if (!app) return std::unexpected(std::move(app.error()));

  auto address = parse_panel_host_address(panel_address(), *url);
  if (!address) {
    return std::unexpected("orvel_open_window: " + panel_host_error_text(address.error()));
  }

  std::string label = further_window_label(*asked_label);
  // An open window is only brought forward: it keeps its page, size and
  // title.
  if (auto open = app->get().find_window(label)) {
    (void)open->show();
    (void)open->set_focus();
    return platform::Json(nullptr);
  }
  // Another call may build the same label between the look-up and here; the
  // framework then refuses the label in use, and that is this call's answer.
  auto built = app->get().build_window(NewWindow{
      .label = std::move(label),
      .url = address->href(),
      .title = title->value_or(std::string(kDefaultWindowTitle)),
      .width = clamp_size(*width, kNewWindowLimits.width),
      .height = clamp_size(*height, kNewWindowLimits.height),
      .init_script = further_window_init_script(),
  });
  if (!built) return std::unexpected(std::move(built.error()));
  (void)(*built)->set_focus();
  return platform::Json(nullptr);
}

CommandResult orvel_open_app_window(CommandCall& call) {
  auto url = command_arg_string(call, "url");
  if (!url) return std::unexpected(std::move(url.error()));

  auto address = parse_panel_host_address(panel_address(), *url);
  if (!address) {
    std::string text = panel_host_error_text(address.error());
    // The page's own mistakes are answered bare; only the shell's missing panel
    // address names the command.
    if (address.error() == PanelHostError::NoPanelAddress) text = "orvel_open_app_window: " + text;
    return std::unexpected(std::move(text));
  }

  auto program = platform::current_exe_path();
  if (!program) return std::unexpected(std::move(program.error()));
  // The new shell takes its one argument as its start address; it runs on
  // by itself, and is reaped when it ends.
  auto started = platform::process_spawn(platform::Command{
      .program = *program, .args = {address->href()}, .only_standard_streams = true});
  if (!started) return std::unexpected(std::move(started.error().message));
  return platform::Json(nullptr);
}

}  // namespace shell
