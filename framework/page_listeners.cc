#include "framework/page_listeners.h"

#include <limits>

#include "framework/channel/access.h"

namespace framework {

void page_listeners_commit(PageListeners& page, std::string_view address) {
  page.committed_address = address;
  page.listening.clear();
}

std::expected<void, std::string> page_listeners_listen(PageListeners& page, std::string_view origin,
                                                       std::string_view event, std::int64_t id) {
  if (!address_has_origin(page.committed_address, origin)) {
    return std::unexpected(std::string("listen: only the window's main page hears events"));
  }
  page.listening.emplace(std::string(event), id);
  return {};
}

void page_listeners_unlisten(PageListeners& page, std::string_view event, std::int64_t id) {
  auto it = page.listening.find(std::pair<std::string, std::int64_t>(std::string(event), id));
  if (it != page.listening.end()) page.listening.erase(it);
}

bool page_listeners_hear(const PageListeners& page, std::string_view event) {
  auto it = page.listening.lower_bound(std::pair<std::string, std::int64_t>(
      std::string(event), std::numeric_limits<std::int64_t>::min()));
  return it != page.listening.end() && it->first == event;
}

}  // namespace framework
