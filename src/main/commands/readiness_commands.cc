/*
 * Answers two calls that are meant for the application's own panel page. Both take the calling
 * window first and then check it together with the frame's origin, so a caller that fails either
 * step gets an error text and changes nothing.
 */
#include "src/main/commands/readiness_commands.h"

#include <string>
#include <utility>

#include "src/main/commands/command_args.h"
#include "src/main/commands/own_page.h"

namespace shell {

CommandResult orvel_app_ready(CommandCall& call) {
  auto window = command_arg_calling_window(call);
  if (!window) return std::unexpected(std::move(window.error()));
  if (!is_own_panel_page(*window, call.origin)) {
    return std::unexpected("ready: not the application's own page");
  }
  return platform::Json(nullptr);
}

CommandResult orvel_gate_open(CommandCall& call) {
  auto window = command_arg_calling_window(call);
  if (!window) return std::unexpected(std::move(window.error()));
  if (!is_own_panel_page(*window, call.origin)) {
    return std::unexpected("gate: not the application's own page");
  }
  // The check admits only the label "main", so this is the main window.
  if (auto shown = window->get().show(); !shown) return std::unexpected(std::move(shown.error()));
  // Reached only after show() succeeded, so null tells the page that the request went through.
  return platform::Json(nullptr);
}

}  // namespace shell
