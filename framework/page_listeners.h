// The events that the document in a webview's main frame listens to, and
// which document that is. GTK-free.
#pragma once

#include <cstdint>
#include <expected>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace framework {

struct PageListeners {
  // The address of the document the main frame shows: the last one that
  // committed. The webview's own address already names a navigation's
  // target while the old document is still there, calling.
  std::string committed_address;
  // Event names with the page's listener ids.
  std::set<std::pair<std::string, std::int64_t>, std::less<>> listening;
};

// A new document has come into the main frame: it has none of the old one's
// listeners.
void page_listeners_commit(PageListeners& page, std::string_view address);

// The listen call of a frame of `origin` (its serialised origin). Events are
// run in the main frame, so only a frame of the committed document's origin
// may listen: another would have them heard by a page the grants never
// admitted.
[[nodiscard]] std::expected<void, std::string> page_listeners_listen(PageListeners& page,
                                                                     std::string_view origin,
                                                                     std::string_view event,
                                                                     std::int64_t id);
void page_listeners_unlisten(PageListeners& page, std::string_view event, std::int64_t id);

[[nodiscard]] bool page_listeners_hear(const PageListeners& page, std::string_view event);

}  // namespace framework
