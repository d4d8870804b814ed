// The built-in panel address: what the shell shows when it is given no other
// address, and the one place the panel host comes from for every host check.
#pragma once

#include <string>

namespace shell {

// "https://" + the panel host + "/app/lerimont?standalone=1&sv=1.0.0.8". Users
// parse it afresh whenever they need its host.
[[nodiscard]] const std::string& panel_address();

}  // namespace shell
