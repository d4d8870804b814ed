/*
 * Decides from one environment variable's text whether the shared sign-in is on.
 */
#include "src/signin/switch.h"

#include "desktop-shell/shared-signin/src/text.h"
#include "platform/os/env.h"
#include "platform/text/utf8.h"

namespace signin {

bool shared_signin_enabled_for(const std::optional<std::string>& value) {
  if (!value || !platform::is_valid_utf8(*value)) return true;
  // So " 0 " switches it off, while "00" and "false" leave it on.
  return shared_signin::trim_white_space(*value) != "0";
}

bool shared_signin_enabled() {
  return shared_signin_enabled_for(platform::env_var("ORVEL_SHARED_SIGNIN"));
}

}  // namespace signin
