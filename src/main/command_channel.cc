#include "src/main/command_channel.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/app.h"
#include "framework/events.h"
#include "framework/main_thread.h"
#include "framework/webview_window.h"
#include "framework/worker_pool.h"
#include "manifest/access_check.h"
#include "platform/url/url.h"
#include "src/main/commands/app_commands.h"

namespace shell {
namespace {

// Keeps the label only and looks the window up on the main thread each
// time: it may be used from a worker after the window has gone.
class ChannelWindow final : public CallingWindow {
 public:
  ChannelWindow(framework::App* app, std::string label) : app_(app), label_(std::move(label)) {}

  [[nodiscard]] std::string label() const override { return label_; }

  [[nodiscard]] std::expected<std::string, std::string> current_url() const override {
    auto url = framework::run_on_main_and_wait([this]() -> std::expected<std::string, std::string> {
      auto* w = framework::app_get_webview_window(*app_, label_);
      if (w == nullptr) return std::unexpected("the window is gone");
      return framework::webview_current_url(*w);
    });
    if (!url) return std::unexpected(url.error());
    return *url;
  }

  [[nodiscard]] std::expected<void, std::string> show() override {
    auto shown = framework::run_on_main_and_wait([this]() -> std::expected<void, std::string> {
      auto* w = framework::app_get_webview_window(*app_, label_);
      if (w == nullptr) return std::unexpected("the window is gone");
      framework::window_show(*w);
      return {};
    });
    if (!shown) return std::unexpected(shown.error());
    return *shown;
  }

 private:
  framework::App* app_;
  std::string label_;
};

class ChannelApp final : public AppHandle {
 public:
  explicit ChannelApp(framework::App* app) : app_(app) {}

  [[nodiscard]] framework::StateRegistry& state() override { return framework::app_state(*app_); }

  [[nodiscard]] std::expected<void, std::string> emit_all(std::string_view event,
                                                          std::string payload_json) override {
    return framework::event_emit_all_json_text(event, std::move(payload_json));
  }

  [[nodiscard]] std::expected<void, std::string> request_exit(int code) override {
    return framework::event_loop_send(framework::ExitRequest{code});
  }

  [[noreturn]] void exit_process(int code) override {
    framework::app_exit_cleanup();
    std::fflush(nullptr);
    std::_Exit(code);
  }

 private:
  framework::App* app_;
};

}  // namespace

framework::AccessCheck make_access_check(std::shared_ptr<const manifest::AppContext> context) {
  // A run sees few calling origins and each call's check would otherwise
  // parse its origin afresh (most of the check's cost), so parsed origins
  // are kept; the channel calls the check on the main thread only. Bounded,
  // so that a page cycling through origins cannot grow it without end.
  constexpr std::size_t kMaxKeptOrigins = 64;
  auto kept = std::make_shared<std::map<std::string, std::optional<platform::Url>, std::less<>>>();
  return [context = std::move(context), kept](std::string_view key,
                                              const framework::CallingPage& page) {
    const platform::Url* origin = nullptr;
    if (!page.is_local) {
      auto it = kept->find(page.origin);
      if (it == kept->end()) {
        if (kept->size() >= kMaxKeptOrigins) kept->clear();
        // The grants look at scheme, host and port: the origin is all they
        // need.
        auto parsed = platform::url_parse(page.origin);
        it = kept->emplace(std::string(page.origin),
                           parsed ? std::optional<platform::Url>(std::move(*parsed)) : std::nullopt)
                 .first;
      }
      if (it->second) origin = &*it->second;
    }
    const manifest::CallingPage calling{
        .is_local = page.is_local,
        .address = origin,
        .window_label = page.window_label,
        .webview_label = page.webview_label,
    };
    return manifest::command_admitted(context->grants, context->has_app_manifest, key, calling);
  };
}

bool handle_invocation(framework::Invocation&& call) {
  // A name the dispatcher does not know leaves the call with the framework,
  // which answers it; the Reply must then not answer on its own.
  auto declined = std::make_shared<bool>(false);
  framework::InvokeResponder responder = call.responder;
  CommandCall command{
      .name = std::move(call.name),
      .args = std::move(call.args),
      .origin = std::move(call.origin),
      .window = std::make_shared<ChannelWindow>(call.app, std::move(call.window_label)),
      .app = std::make_shared<ChannelApp>(call.app),
      .reply = Reply([responder, declined](CommandResult result) noexcept {
        if (!*declined) responder.respond(std::move(result));
      }),
      .spawn = [](Task task) { (void)framework::async_spawn(std::move(task)); },
  };
  if (dispatch_app_command(std::move(command))) return true;
  *declined = true;
  return false;
}

}  // namespace shell
