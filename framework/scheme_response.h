// Answers of the framework's custom schemes. For the framework's own files.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "framework/gobject_ptr.h"

namespace framework {

// A response that owns `body`; content_type may be nullptr for none.
[[nodiscard]] GObjectPtr<WebKitURISchemeResponse> make_scheme_response(std::string body, int status,
                                                                       const char* content_type);

}  // namespace framework
