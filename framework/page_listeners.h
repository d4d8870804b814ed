// The events that the documents of a webview's main-frame page listen to,
// and which document the main frame shows. GTK-free.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// One listen call that was admitted: the document that made it (as its web
// process numbers it) and the page's own id for the listener.
struct PageListener {
  std::string event;
  std::uint64_t document = 0;
  std::int64_t id = 0;
  auto operator<=>(const PageListener&) const = default;
};

struct PageListeners {
  // The address of the document the main frame shows: the last one that
  // committed. The webview's own address already names a navigation's
  // target while the old document is still there, calling.
  std::string committed_address;
  // Ordered by event, then document.
  std::set<PageListener> listening;
};

// A new document has come into the main frame: none of the old one's
// listeners stay, whatever document it is.
void page_listeners_commit(PageListeners& page, std::string_view address);

// The listen call of a frame of `origin` (its serialised origin). Events are
// run in the main frame, so only a frame of the committed document's origin
// may listen: another would have them heard by a page the grants never
// admitted.
[[nodiscard]] std::expected<void, std::string> page_listeners_listen(PageListeners& page,
                                                                     std::string_view origin,
                                                                     std::uint64_t document,
                                                                     std::string_view event,
                                                                     std::int64_t id);
// A document removes only its own listeners: ids are the page's and count
// from the same start in every document.
void page_listeners_unlisten(PageListeners& page, std::uint64_t document, std::string_view event,
                             std::int64_t id);

// The documents that listen to `event`, each once, in ascending order.
[[nodiscard]] std::vector<std::uint64_t> page_listeners_documents(const PageListeners& page,
                                                                  std::string_view event);

}  // namespace framework
