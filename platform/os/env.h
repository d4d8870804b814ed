// Environment variables. Reads are afresh on every call: several switches
// are documented as taking effect whenever they are next consulted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The variable's value, or nullopt when it is not set at all (an empty value
// is set).
[[nodiscard]] std::optional<std::string> env_var(const char* name);

// False when the environment cannot be changed.
[[nodiscard]] bool env_set_var(const char* name, const char* value);

}  // namespace platform
