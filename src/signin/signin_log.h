// The shared sign-in's log: one line per event on standard error, each
// beginning "[orvel-signin] ". Lines carry fixed texts and error words only,
// never a token, ticket, user identifier or address.
#pragma once

#include <string>
#include <string_view>

namespace signin {

// "[orvel-signin] " + text + "\n".
[[nodiscard]] std::string signin_log_line(std::string_view text);

// Writes the whole line with one write(2), so that the lines of shells
// writing to one terminal at once never interleave. A line that cannot be
// written is dropped: the log must never stop a sign-in step.
void signin_log(std::string_view text) noexcept;

}  // namespace signin
