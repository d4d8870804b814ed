#include "src/signin/signout_watch.h"

#include <cstdint>
#include <system_error>
#include <thread>
#include <utility>

#include "desktop-shell/shared-signin/src/directory.h"
#include "desktop-shell/shared-signin/src/marker.h"
#include "framework/app.h"
#include "platform/url/url.h"
#include "src/signin/clear_and_navigate.h"
#include "src/signin/last_seen.h"
#include "src/signin/signin_log.h"
#include "src/signin/switch.h"

namespace signin {
namespace {

bool webview_still_there(const std::string& label) {
  auto url = framework::with_webview_window(label, [](framework::WebviewWindow& window) {
    return framework::webview_current_url(window);
  });
  return url && url->has_value();
}

// Whether this check is the one to act on a newer stamp. While this shell
// signs its own window out it leaves the stamp alone: the next check, a
// period or a focus gain later, finds it already taken as seen.
bool takes_a_newer_stamp() {
  if (own_sign_out_in_progress()) return false;
  // Worked out afresh: the environment may name another folder by now.
  const int64_t stamp = shared_signin::read_signed_out_at(shared_signin::signin_dir());
  // Asked again after the read: an own sign-out's stamp can only be read
  // while its guard is held or once it has been raised, and either way this
  // check must not act on it.
  if (own_sign_out_in_progress()) return false;
  // Only the check that raises the value acts on the stamp, so a stamp is
  // acted on once even with the watcher and the focus hook racing.
  return raise_last_signed_out_seen(stamp);
}

}  // namespace

bool check_signed_out_elsewhere(const WatchTarget& target) {
  if (takes_a_newer_stamp()) {
    signin_log("signed out elsewhere: clearing this app's cookies and showing the sign-in wall");
    auto wall = platform::url_parse(target.wall_address);
    if (wall) return clear_browsing_data_then_navigate(target.label, wall->href()).has_value();
    (void)clear_browsing_data_then_navigate(target.label, std::nullopt);
  }
  return webview_still_there(target.label);
}

void signin_watch_loop(WatchTarget target) {
  do {
    std::this_thread::sleep_for(kWatchPeriod);
  } while (check_signed_out_elsewhere(target));
}

void signin_focus_hook(const WatchTarget& target, const framework::WindowEvent& event) {
  if (event.kind != framework::WindowEventKind::Focused) return;
  (void)check_signed_out_elsewhere(target);
}

std::expected<void, std::string> start_signout_watch(framework::WebviewWindow& main_window,
                                                     const std::string& start_address) {
  if (!shared_signin_enabled()) return {};
  const std::string& label = framework::window_label(main_window);
  framework::window_on_event(
      main_window, [target = WatchTarget{label, start_address}](
                       const framework::WindowEvent& event) { signin_focus_hook(target, event); });
  try {
    std::thread(signin_watch_loop, WatchTarget{label, start_address}).detach();
  } catch (const std::system_error& error) {
    return std::unexpected(std::string("unable to start the sign-out watcher: ") + error.what());
  }
  return {};
}

}  // namespace signin
