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
// time: it may be used from a worker after the window has gone, and then
// every operation answers the framework's text for a window that is gone.
class ChannelWindow final : public CallingWindow {
 public:
  explicit ChannelWindow(std::string label) : label_(std::move(label)) {}

  [[nodiscard]] std::string label() const override { return label_; }

  [[nodiscard]] std::expected<std::string, std::string> current_url() const override {
    auto url = framework::with_webview_window(
        label_, [](framework::WebviewWindow& w) { return framework::webview_current_url(w); });
    if (!url) return std::unexpected(std::move(url.error()));
    return std::move(*url);
  }

  [[nodiscard]] std::expected<void, std::string> show() override {
    return on_window(framework::window_show);
  }
  [[nodiscard]] std::expected<void, std::string> set_focus() override {
    return on_window(framework::window_set_focus);
  }
  [[nodiscard]] std::expected<void, std::string> close() override {
    return on_window(framework::window_close);
  }
  [[nodiscard]] std::expected<void, std::string> maximize() override {
    return on_window(framework::window_maximize);
  }
  [[nodiscard]] std::expected<void, std::string> unmaximize() override {
    return on_window(framework::window_unmaximize);
  }
  [[nodiscard]] std::expected<void, std::string> set_fullscreen(bool fullscreen) override {
    return on_window([fullscreen](framework::WebviewWindow& w) {
      framework::window_set_fullscreen(w, fullscreen);
    });
  }
  [[nodiscard]] std::expected<void, std::string> set_size(int width, int height) override {
    return on_window([width, height](framework::WebviewWindow& w) {
      framework::window_set_size(w, framework::LogicalSize{width, height});
    });
  }
  [[nodiscard]] std::expected<void, std::string> center() override {
    return on_window(framework::window_center);
  }
  [[nodiscard]] std::expected<void, std::string> set_decorations(bool decorated) override {
    return on_window([decorated](framework::WebviewWindow& w) {
      framework::window_set_decorations(w, decorated);
    });
  }

 private:
  template <typename F>
  std::expected<void, std::string> on_window(F&& fn) const {
    return framework::with_webview_window(label_, std::forward<F>(fn));
  }

  std::string label_;
};

class ChannelApp final : public AppHandle {
 public:
  explicit ChannelApp(framework::App* app) : app_(app) {}

  [[nodiscard]] std::shared_ptr<CallingWindow> find_window(std::string_view label) override {
    auto open = framework::run_on_main_and_wait(
        [this, label] { return framework::app_get_webview_window(*app_, label) != nullptr; });
    if (!open || !*open) return nullptr;
    return std::make_shared<ChannelWindow>(std::string(label));
  }

  [[nodiscard]] std::expected<std::shared_ptr<CallingWindow>, std::string> build_window(
      NewWindow window) override {
    auto built = framework::run_on_main_and_wait(
        [this, &window]() -> std::expected<std::string, std::string> {
          auto builder = framework::webview_window_builder_new(*app_, window.label,
                                                               framework::ExternalUrl{window.url});
          framework::window_builder_title(builder, window.title);
          framework::window_builder_inner_size(builder, window.width, window.height);
          framework::window_builder_focused(builder, true);
          framework::webview_builder_add_init_script(builder, window.init_script);
          auto made = framework::webview_window_build(std::move(builder));
          if (!made) return std::unexpected(std::move(made.error()));
          return framework::window_label(**made);
        });
    if (!built) return std::unexpected(std::move(built.error()));
    if (!*built) return std::unexpected(std::move(built->error()));
    return std::make_shared<ChannelWindow>(std::move(**built));
  }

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

Reply make_channel_reply(framework::InvokeResponder responder, std::string command,
                         std::shared_ptr<const bool> declined) {
  return Reply([responder = std::move(responder), command = std::move(command),
                declined = std::move(declined)](CommandResult result) noexcept {
    if (*declined) return;
    // The name only: the arguments may hold what the page keeps to itself.
    // Only the dispatcher's own names get here, so the line is ours.
    if (!result && result.error() == kUnansweredReplyText) {
      std::fprintf(stderr, "command channel: %s ended without an answer\n", command.c_str());
    }
    responder.respond(std::move(result));
  });
}

bool handle_invocation(framework::Invocation&& call) {
  // A name the dispatcher does not know leaves the call with the framework,
  // which answers it; the Reply must then not answer on its own.
  auto declined = std::make_shared<bool>(false);
  Reply reply = make_channel_reply(call.responder, call.name, declined);
  CommandCall command{
      .name = std::move(call.name),
      .args = std::move(call.args),
      .origin = std::move(call.origin),
      .window = std::make_shared<ChannelWindow>(std::move(call.window_label)),
      .app = std::make_shared<ChannelApp>(call.app),
      .reply = std::move(reply),
      .spawn = [](Task task) { (void)framework::async_spawn(std::move(task)); },
  };
  if (dispatch_app_command(std::move(command))) return true;
  *declined = true;
  return false;
}

}  // namespace shell
