#include "src/main/invoke_key.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/encoding/z85.h"

namespace shell {

std::expected<std::string, std::string> make_invoke_key() {
  std::array<uint8_t, 16> bytes{};
  size_t filled = 0;
  while (filled < bytes.size()) {
    // Blocks only until the kernel's pool is first initialised, which it long
    // is by the time a desktop session starts a program.
    ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string("unable to read the system's random source: ") +
                             std::strerror(errno));
    }
    filled += static_cast<size_t>(n);
  }
  auto key = platform::z85_encode(bytes);
  if (!key) return std::unexpected(std::string("unable to encode the invoke key"));
  return *key;
}

}  // namespace shell
