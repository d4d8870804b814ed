/*
 * Checks a requested range against the source's size, then copies it out of memory or reads it
 * from a descriptor, handing back the full count or an error, never a short string.
 */
#include "src/main/update/byte_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shell {

bool range_fits(uint64_t offset, uint64_t size, uint64_t total) {
  // Subtracting avoids the wrap that offset + size could have: with total 100, offset 90 leaves
  // 10, so size 11 fails.
  return offset <= total && size <= total - offset;
}

std::expected<std::string, std::string> MemorySource::read(uint64_t offset, size_t count) const {
  if (!range_fits(offset, count, bytes_.size())) return std::unexpected("read past the end");
  return std::string(bytes_.substr(offset, count));
}

std::expected<std::string, std::string> FileSource::read(uint64_t offset, size_t count) const {
  if (!range_fits(offset, count, size_)) return std::unexpected("read past the end");
  std::string out(count, '\0');
  size_t done = 0;
  // pread may return fewer bytes than asked for.
  while (done < count) {
    const ssize_t n =
        ::pread(fd_, out.data() + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(std::strerror(errno));
    if (n == 0) return std::unexpected("the file ended early");
    done += static_cast<size_t>(n);
  }
  return out;
}

}  // namespace shell
