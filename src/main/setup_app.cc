#include "src/main/setup_app.h"

#include <utility>

#include "framework/webview_window.h"
#include "platform/url/url.h"
#include "src/main/fatal.h"
#include "src/main/init_script.h"
#include "src/main/main_window.h"
#include "src/main/offline_page_hook.h"
#include "src/main/subtitle.h"
#include "src/main/update_slot.h"
#include "src/signin/signout_watch.h"
#include "src/signin/start_up.h"

namespace shell {

bool begins_with_http(std::string_view address) {
  // In any case: the start address keeps the capitals the user typed
  // ("HTTPS://..."), and such an address is still the remote panel.
  constexpr std::string_view kHttp = "http";
  if (address.size() < kHttp.size()) return false;
  for (size_t i = 0; i < kHttp.size(); ++i) {
    const char c = address[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c) != kHttp[i]) return false;
  }
  return true;
}

framework::WebviewUrl first_page(const std::string& address_to_open) {
  if (!begins_with_http(address_to_open)) return framework::AppPath{"index.html"};
  auto url = platform::url_parse(address_to_open);
  if (!url) fail_unrecoverable("invalid start address");
  return framework::ExternalUrl{url->href()};
}

std::expected<void, std::string> setup_app(framework::App& app, StartParams params,
                                           const InstallerKeyConfig& installer_key) {
  // The update commands expect their record to be there from the start.
  (void)framework::state_manage_emplace<UpdateSlot>(app);

  // The hand-off address, when another shell left a shared sign-in; the
  // start address itself stays what the page, the retry and the wall use.
  const std::string address_to_open = signin::start_shared_signin(params.start_url);
  framework::WebviewUrl page = first_page(address_to_open);

  const std::string language = read_installer_language(installer_key);
  auto window = build_main_window(app, std::move(page), std::move(params.subtitle),
                                  main_init_script(params.start_url, language));
  if (!window) return std::unexpected(std::move(window.error()));

  // Installed before control returns to the event loop, so a failure of the
  // very first load shows the offline page too.
  if (begins_with_http(params.start_url)) {
    OfflinePageTexts texts{.title = localized_subtitle(), .retry_url = params.start_url};
    (void)framework::webview_with_platform_handle(**window,
                                                  [&texts](framework::PlatformWebview& view) {
                                                    install_offline_page(view, std::move(texts));
                                                  });
  }

  return signin::start_signout_watch(**window, params.start_url);
}

}  // namespace shell
