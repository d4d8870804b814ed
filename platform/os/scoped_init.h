// An owner for the C objects that are initialised and destroyed in place
// (posix_spawn_file_actions_t, posix_spawnattr_t, pthread_attr_t).
#pragma once

namespace platform {

template <typename T, auto Init, auto Destroy>
class ScopedInit {
 public:
  ScopedInit() { ok_ = Init(&value_) == 0; }
  ScopedInit(const ScopedInit&) = delete;
  ScopedInit& operator=(const ScopedInit&) = delete;
  ~ScopedInit() {
    if (ok_) Destroy(&value_);
  }
  // False when the initialisation failed; the object must not be used then.
  [[nodiscard]] bool ok() const { return ok_; }
  T* get() { return &value_; }

 private:
  T value_{};
  bool ok_ = false;
};

}  // namespace platform
