/*
 * Wraps a body held in memory as a WebKit response without copying its bytes: the string moves to
 * the heap, GBytes refers to it, and a memory stream reads from that.
 */
#include "framework/scheme_response.h"

#include <memory>
#include <utility>

namespace framework {

GObjectPtr<WebKitURISchemeResponse> make_scheme_response(std::string body, int status,
                                                         const char* content_type) {
  auto owned = std::make_unique<std::string>(std::move(body));
  GBytesPtr bytes(g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer p) { const std::unique_ptr<std::string> text(static_cast<std::string*>(p)); },
      owned.get()));
  // GBytes now frees the string through its callback, so keeping ownership here too would delete
  // it twice.
  owned.release();
  const auto size = static_cast<gint64>(g_bytes_get_size(bytes.get()));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  if (content_type != nullptr) {
    webkit_uri_scheme_response_set_content_type(response.get(), content_type);
  }
  return response;
}

}  // namespace framework
