// Environment defaults for the WebKit-based engines: their DMA-BUF renderer
// and compositing mode break rendering on many desktops.
#pragma once

namespace shell {

// Sets `name` to "1"; false when the environment cannot be changed.
[[nodiscard]] bool set_env_default(const char* name);

// For each of the two WebKit variables that is not set at all, sets it to
// "1". A variable that is set, even to "" or "0", is the user's choice and is
// left alone. Unrecoverable when a variable cannot be set.
void apply_webkit_env_defaults();

}  // namespace shell
