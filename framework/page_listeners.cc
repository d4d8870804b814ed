/*
 * Keeps, for one webview, which documents of its main page listen to which events. A commit starts
 * the record afresh, listen and unlisten edit it, and event delivery asks it for the documents to
 * address.
 */
#include "framework/page_listeners.h"

#include <limits>

#include "framework/channel/access.h"

namespace framework {

void page_listeners_commit(PageListeners& page, std::string_view address) {
  page.committed_address = address;
  // Entries of the previous page must not draw events to the new one.
  page.listening.clear();
}

std::expected<void, std::string> page_listeners_listen(PageListeners& page, std::string_view origin,
                                                       std::uint64_t document,
                                                       std::string_view event, std::int64_t id) {
  if (!address_has_origin(page.committed_address, origin)) {
    return std::unexpected(std::string("listen: only the window's main page hears events"));
  }
  page.listening.insert(PageListener{.event = std::string(event), .document = document, .id = id});
  return {};
}

void page_listeners_unlisten(PageListeners& page, std::uint64_t document, std::string_view event,
                             std::int64_t id) {
  page.listening.erase(PageListener{.event = std::string(event), .document = document, .id = id});
}

std::vector<std::uint64_t> page_listeners_documents(const PageListeners& page,
                                                    std::string_view event) {
  std::vector<std::uint64_t> documents;
  // The lowest possible key for this event, so the scan relies on entries being sorted by event,
  // then document, then id.
  const PageListener first{
      .event = std::string(event), .document = 0, .id = std::numeric_limits<std::int64_t>::min()};
  for (auto it = page.listening.lower_bound(first);
       it != page.listening.end() && it->event == event; ++it) {
    // Equal documents are neighbours, so comparing with the last suffices: documents 3, 3, 7 give
    // 3, 7.
    if (documents.empty() || documents.back() != it->document) documents.push_back(it->document);
  }
  return documents;
}

}  // namespace framework
