// The framework's invoke key: 16 bytes from the system's random source as 20
// characters of Z85, made afresh in every run. It is a secret between the
// shell and its own pages: never store, show or log it.
#pragma once

#include <expected>
#include <string>

namespace shell {

[[nodiscard]] std::expected<std::string, std::string> make_invoke_key();

}  // namespace shell
