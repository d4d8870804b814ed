// The command channel's scheme on the web context: takes each page call,
// runs the transport's checks and the access check, and answers in the
// reply of the request itself.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <vector>

namespace framework {

// Registers kIpcScheme on context, as secure and CORS-enabled. Calls are
// served for the running application (none: every call is dropped).
void register_ipc_scheme(WebKitWebContext* context);

// The global scripts with the invoke key, as a script string literal, in
// place of every kInvokeKeyToken.
[[nodiscard]] std::vector<std::string> page_scripts_with_key(
    const std::vector<std::string>& scripts, std::string_view key);

}  // namespace framework
