// The window side of the command channel: takes each call message that a
// page's web process sends to its view, runs the transport's checks and the
// access check, and answers in the message's reply.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace framework {

struct PlatformWebview;

// Gives context's web processes the extension in `extension_dir` and what
// it needs: the invoke key and the global scripts.
void setup_web_extension(WebKitWebContext* context, const std::string& extension_dir,
                         const std::string& invoke_key, const std::vector<std::string>& scripts);

// The view's "user-message-received".
gboolean on_user_message_received(WebKitWebView* view, WebKitUserMessage* message,
                                  PlatformWebview* platform) noexcept;

}  // namespace framework
