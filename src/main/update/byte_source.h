// Random access to an installer's bytes, so that its layout is read without
// holding the whole file: a file on disk, or bytes in memory for tests.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace shell {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  [[nodiscard]] virtual uint64_t size() const = 0;
  // Exactly `count` bytes from `offset`; fails when they are not all there.
  [[nodiscard]] virtual std::expected<std::string, std::string> read(uint64_t offset,
                                                                     size_t count) const = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  [[nodiscard]] uint64_t size() const override { return bytes_.size(); }
  [[nodiscard]] std::expected<std::string, std::string> read(uint64_t offset,
                                                             size_t count) const override;

 private:
  std::string_view bytes_;
};

// Reads through a descriptor that the caller keeps open; the size is taken
// once, when the source is made.
class FileSource final : public ByteSource {
 public:
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  [[nodiscard]] uint64_t size() const override { return size_; }
  [[nodiscard]] std::expected<std::string, std::string> read(uint64_t offset,
                                                             size_t count) const override;
  [[nodiscard]] int fd() const { return fd_; }

 private:
  int fd_;
  uint64_t size_;
};

// A piece of a source: [offset, offset + size).
struct ByteRange {
  uint64_t offset = 0;
  uint64_t size = 0;
  [[nodiscard]] uint64_t end() const { return offset + size; }
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// Whether [offset, offset + size) lies inside a source of `total` bytes,
// without overflow.
[[nodiscard]] bool range_fits(uint64_t offset, uint64_t size, uint64_t total);

}  // namespace shell
