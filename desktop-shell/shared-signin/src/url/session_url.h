// The hand-off address: opened in the main window, it hands a ticket to the
// sign-in server through the browser and names the page to show next.
#pragma once

#include <string>
#include <string_view>

namespace shared_signin {

// The https origin of the panel host, where the sign-in server lives.
[[nodiscard]] std::string signin_origin();

// Every byte outside ASCII letters, digits and "-._~" as %XX (upper case).
[[nodiscard]] std::string percent_encode_unreserved(std::string_view text);

// The part of an address that begins at its path, with exactly one leading
// "/": the page after the hand-off is always one of the sign-in origin's own.
[[nodiscard]] std::string sanitize_next_path(std::string_view address);

// origin + "/api/sso/session?ticket=" + encoded ticket + "&next=" + encoded path.
[[nodiscard]] std::string session_url(std::string_view ticket, std::string_view next_path);

}  // namespace shared_signin
