// A window built through the framework with nothing of the shell but the
// sign-in's focus hook: no watcher thread, so whatever the window does on a
// newer sign-out stamp comes from its focus events. Prints "focus in" and
// "focus out" on standard output as the window's focus changes.
//   signin_focus_probe <address> <wall address>
#include <cstdio>
#include <string>

#include "framework/app.h"
#include "framework/webview_window.h"
#include "src/signin/signout_watch.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: signin_focus_probe <address> <wall address>\n", stderr);
    return 64;
  }
  const std::string address = argv[1];
  const signin::WatchTarget target{.label = "main", .wall_address = argv[2]};
  framework::AppOptions options;
  options.identifier = "io.orvel.test.signin-focus";
  options.setup = [&](framework::App& app) -> std::expected<void, std::string> {
    auto window = framework::webview_window_build(
        framework::webview_window_builder_new(app, "main", framework::ExternalUrl{address}));
    if (!window) return std::unexpected(window.error());
    framework::window_on_event(**window, [target](const framework::WindowEvent& event) {
      if (event.kind != framework::WindowEventKind::Destroyed) {
        std::puts(event.kind == framework::WindowEventKind::Focused ? "focus in" : "focus out");
        std::fflush(stdout);
      }
      signin::signin_focus_hook(target, event);
    });
    return {};
  };
  auto code = framework::app_run(std::move(options));
  if (!code) {
    std::fprintf(stderr, "%s\n", code.error().c_str());
    return 70;
  }
  return *code;
}
