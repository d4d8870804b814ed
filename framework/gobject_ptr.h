// Owners for GLib and GObject handles. Each wrapper adopts the reference it
// is given; to share one, take a reference explicitly (g_object_ref) first.
#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace framework {

struct GObjectUnref {
  void operator()(gpointer p) const noexcept { g_object_unref(p); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer p) const noexcept { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GBytesUnref {
  void operator()(GBytes* p) const noexcept { g_bytes_unref(p); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

struct GErrorFree {
  void operator()(GError* p) const noexcept { g_error_free(p); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// A GSource id that is removed when its owner goes. Reset it from inside the
// source's own callback when that callback returns G_SOURCE_REMOVE, so the
// destructor does not remove an id that GLib may already have reused.
class SourceId {
 public:
  SourceId() = default;
  explicit SourceId(guint id) : id_(id) {}
  SourceId(const SourceId&) = delete;
  SourceId& operator=(const SourceId&) = delete;
  SourceId(SourceId&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  SourceId& operator=(SourceId&& other) noexcept {
    if (this != &other) {
      remove();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~SourceId() { remove(); }

  void remove() noexcept {
    if (id_ != 0) g_source_remove(std::exchange(id_, 0));
  }
  // The source has ended by itself; forget its id without removing it.
  void release() noexcept { id_ = 0; }
  [[nodiscard]] guint get() const noexcept { return id_; }

 private:
  guint id_ = 0;
};

}  // namespace framework
