// The start-up hand-off: when another of the user's shells has left a valid
// shared record, the main window opens a one-time ticket address on the
// sign-in server instead of the start address, and the page arrives signed
// in.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "desktop-shell/shared-signin/src/store.h"

namespace signin {

// Why the start-up leaves the sign-in to the page. Only ever logged.
enum class OwnSigninReason : uint8_t { NoRecord, Refused, Offline, Busy, NoVault };

// "no-record", "refused", "offline", "busy", "no-vault".
[[nodiscard]] std::string_view own_signin_reason_word(OwnSigninReason reason);

// The next path of the hand-off address: the path onward of the page that
// `start_address` opens, read as the URL parser reads it (a backslash is a
// slash there, and "." segments are gone), so that the hand-off lands on that
// same page and never on a text that a browser would take for another host.
[[nodiscard]] std::string handoff_next_path(std::string_view start_address);

// Under the device lock: refreshes the stored record, stores the rotated one
// and makes the hand-off address for a fresh ticket. Only a 401 or 403 of the
// server deletes the record.
[[nodiscard]] std::expected<std::string, OwnSigninReason> shared_session_handoff(
    shared_signin::SigninStore& store, std::string_view start_address);

// The main window's first page: the hand-off address, or the start address
// unchanged. Runs on the main thread before any window exists and logs one
// line. With the switch on, the sign-out stamp on disk becomes the last one
// seen, so a sign-out made before this start never shows the sign-in wall.
[[nodiscard]] std::string start_shared_signin(const std::string& start_address);

}  // namespace signin
