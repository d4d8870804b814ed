#include "src/main/env_defaults.h"

#include <string>

#include "platform/os/env.h"
#include "src/main/fatal.h"

namespace shell {

bool set_env_default(const char* name) { return platform::env_set_var(name, "1"); }

void apply_webkit_env_defaults() {
  for (const char* name : {"WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE"}) {
    if (platform::env_var(name).has_value()) continue;
    if (!set_env_default(name)) {
      fail_unrecoverable("unable to set environment variable " + std::string(name));
    }
  }
}

}  // namespace shell
