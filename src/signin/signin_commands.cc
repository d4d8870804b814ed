/*
 * Checks the page's sign-in calls and passes the slow ones to the blocking pool, where the jobs
 * run and the reply is sent. Mint and share go through one shared path. Signing this window out
 * adds steps after the forget job, and their order matters: the new stamp is marked as known, then
 * the window's data is cleared, then the panel is loaded again.
 */
#include "src/signin/signin_commands.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "desktop-shell/shared-signin/src/directory.h"
#include "desktop-shell/shared-signin/src/marker.h"
#include "desktop-shell/shared-signin/src/store.h"
#include "desktop-shell/shared-signin/src/vault.h"
#include "platform/url/url.h"
#include "src/main/commands/command_args.h"
#include "src/main/commands/own_page.h"
#include "src/main/panel_address.h"
#include "src/signin/blocking_job.h"
#include "src/signin/clear_and_navigate.h"
#include "src/signin/last_seen.h"
#include "src/signin/signin_log.h"
#include "src/signin/switch.h"

namespace signin {
namespace {

using shell::CommandCall;
using shell::CommandResult;

constexpr std::string_view kNotOwnPage = "no";

CommandResult reply_of(JobResult result) {
  if (!result) return std::unexpected(std::move(result.error()));
  // The job's truth value becomes the JSON answer, while its error word goes back as the command's
  // error.
  return platform::Json(*result);
}

using JobForText = JobResult (*)(const shared_signin::SigninDir&, std::string_view);

// Mint and share: the same checks in the same order, then their job.
CommandResult run_page_job(CommandCall& call, std::string_view key, JobForText job) {
  auto window = shell::command_arg_calling_window(call);
  if (!window) return std::unexpected(std::move(window.error()));
  auto text = shell::command_arg_string(call, key);
  if (!text) return std::unexpected(std::move(text.error()));
  if (!shell::is_own_panel_page(*window, call.origin)) {
    return std::unexpected(std::string(kNotOwnPage));
  }
  // With the shared sign-in switched off the page gets a plain false, not an error, and no job is
  // queued.
  if (!shared_signin_enabled()) return platform::Json(false);
  // The task may run after this call has returned, so it owns its directory and text; the job's
  // view points into that owned text.
  return answer_from_blocking_pool(
      call, [dir = shared_signin::signin_dir(), text = std::move(*text), job] {
        return reply_of(job(dir, text));
      });
}

}  // namespace

JobResult forget_shared_signin() {
  if (!shared_signin_enabled()) return false;
  return run_forget_job(shared_signin::signin_dir());
}

CommandResult orvel_signin_state(CommandCall& call) {
  auto window = shell::command_arg_calling_window(call);
  if (!window) return std::unexpected(std::move(window.error()));
  if (!shell::is_own_panel_page(*window, call.origin)) {
    return std::unexpected(std::string(kNotOwnPage));
  }
  bool signed_in = false;
  if (shared_signin_enabled()) {
    auto store = shared_signin::open_signin_store(shared_signin::signin_dir());
    auto record = shared_signin::read_shared_record(store.vault);
    // A record that cannot be read is answered as signed out, not as an error.
    signed_in = record && record->has_value();
  }
  return platform::Json{{"signed_in", signed_in}};
}

CommandResult orvel_signin_mint(CommandCall& call) {
  return run_page_job(call, "access", run_mint_job);
}

CommandResult orvel_signin_share(CommandCall& call) {
  return run_page_job(call, "ticket", run_adopt_job);
}

CommandResult orvel_signin_forget(CommandCall& call) {
  return answer_from_blocking_pool(call, [] { return reply_of(forget_shared_signin()); });
}

CommandResult sign_this_window_out(const std::string& label,
                                   const std::function<JobResult()>& forget) {
  // The inner scope ends the guard as soon as the stamp has been raised, so it is no longer held
  // during the clear, which can wait for seconds.
  JobResult removed = [&] {
    const OwnSignOutGuard own_sign_out;
    auto result = forget();
    // This sign-out's stamp is known here: the watch must not act on it again.
    if (result) {
      (void)raise_last_signed_out_seen(
          shared_signin::read_signed_out_at(shared_signin::signin_dir()));
    }
    return result;
  }();
  // A failed forget stops here with the window untouched: its cookies stay and its page is not
  // replaced. A result of false goes on, so the window is still cleared when there was no shared
  // record or the feature is off.
  if (!removed) return std::unexpected(std::move(removed.error()));

  signin_log("forget: this app clears its cookies now");
  // Always the built-in address, whatever address the shell was started with.
  auto panel = platform::url_parse(shell::panel_address());
  // Stays empty if the built-in address does not parse; the window's data is then cleared without
  // a navigation.
  std::optional<std::string> address;
  if (panel) address = panel->href();
  (void)clear_browsing_data_then_navigate(label, std::move(address));
  return platform::Json(*removed);
}

CommandResult orvel_signin_forget_here(CommandCall& call) {
  auto window = shell::command_arg_calling_window(call);
  if (!window) return std::unexpected(std::move(window.error()));
  if (!shell::is_own_panel_page(*window, call.origin)) {
    return std::unexpected(std::string(kNotOwnPage));
  }
  // Only the label is carried into the task, since the window may close before it runs; the clear
  // looks it up again by that name.
  return answer_from_blocking_pool(call, [label = window->get().label()] {
    return sign_this_window_out(label, forget_shared_signin);
  });
}

}  // namespace signin
