#include "src/main/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace shell {

void fail_unrecoverable(std::string_view line) noexcept {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace shell
