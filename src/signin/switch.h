// The shared sign-in's on/off switch, "ORVEL_SHARED_SIGNIN".
#pragma once

#include <optional>
#include <string>

namespace signin {

// On unless the variable holds "0", Unicode white space around it ignored.
// Read afresh at every call: nothing caches the answer.
[[nodiscard]] bool shared_signin_enabled();

// The same for a value as read (nullopt when unset). A value that is not
// valid UTF-8 counts as unset.
[[nodiscard]] bool shared_signin_enabled_for(const std::optional<std::string>& value);

}  // namespace signin
