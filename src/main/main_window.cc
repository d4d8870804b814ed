#include "src/main/main_window.h"

#include <utility>

namespace shell {

std::expected<framework::WebviewWindow*, std::string> build_main_window(
    framework::App& app, framework::WebviewUrl address, std::string title,
    std::string init_script) {
  auto builder =
      framework::webview_window_builder_new(app, std::string(kMainWindowLabel), std::move(address));
  framework::window_builder_title(builder, std::move(title));
  framework::window_builder_inner_size(builder, 1280, 800);
  framework::window_builder_min_inner_size(builder, 480, 360);
  framework::window_builder_maximized(builder, true);
  framework::window_builder_visible(builder, true);
  // Dropped files are the page's business (its own drag and drop).
  framework::webview_builder_disable_drag_drop_handler(builder);
  framework::webview_builder_add_init_script(builder, std::move(init_script));
  return framework::webview_window_build(std::move(builder));
}

}  // namespace shell
