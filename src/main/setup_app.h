// The setup hook: runs once on the main thread when the event loop stands,
// before any window exists, and leaves the main window open.
#pragma once

#include <expected>
#include <string>

#include "framework/app.h"
#include "framework/webview_window.h"
#include "src/main/installer_language.h"
#include "src/main/start_params.h"

namespace shell {

// Fails with the framework's error when the main window cannot be built.
[[nodiscard]] std::expected<void, std::string> setup_app(framework::App& app, StartParams params,
                                                         const InstallerKeyConfig& installer_key);

// Whether the address is a remote one: its first four bytes are "http" in
// any mix of cases.
[[nodiscard]] bool begins_with_http(std::string_view address);

// The main window's first page: the parsed remote address for one that
// begins with "http", else the packaged local page. An "http..." text that
// does not parse is unrecoverable.
[[nodiscard]] framework::WebviewUrl first_page(const std::string& address_to_open);

}  // namespace shell
