#include "platform/os/env.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> env_var(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool env_set_var(const char* name, const char* value) { return setenv(name, value, 1) == 0; }

}  // namespace platform
