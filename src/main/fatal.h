// Unrecoverable failures: one line naming the failure on standard error, then
// the process aborts at once, with no exit code of its own.
#pragma once

#include <string_view>

namespace shell {

[[noreturn]] void fail_unrecoverable(std::string_view line) noexcept;

}  // namespace shell
