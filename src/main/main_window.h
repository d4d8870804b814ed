// The main window: label "main", maximised from the start, with the shell's
// init script in its main frame.
#pragma once

#include <expected>
#include <string>

#include "framework/app.h"
#include "framework/webview_window.h"

namespace shell {

inline constexpr std::string_view kMainWindowLabel = "main";

// `address` is the first page: a remote address or a page of the embedded
// assets. The error is the framework's.
[[nodiscard]] std::expected<framework::WebviewWindow*, std::string> build_main_window(
    framework::App& app, framework::WebviewUrl address, std::string title, std::string init_script);

}  // namespace shell
