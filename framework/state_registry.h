// Type-keyed managed state: at most one value of each type, registered once
// and kept until the registry goes. Values never move, so a pointer from
// get() stays valid for the registry's life; a value shared between threads
// brings its own lock.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>

namespace framework {

class StateRegistry {
 public:
  StateRegistry() = default;
  StateRegistry(const StateRegistry&) = delete;
  StateRegistry& operator=(const StateRegistry&) = delete;

  // Registers value when no value of type T is there yet. Returns whether it
  // did; an existing value is left as it is and the new one is dropped.
  template <typename T>
  bool manage(T value) {
    std::lock_guard lock(mutex_);
    const std::type_index key(typeid(T));
    if (values_.contains(key)) return false;
    values_.emplace(key, std::make_unique<Holder<T>>(std::move(value)));
    return true;
  }

  // As manage(), for a type that cannot move (one that holds a mutex): the
  // value is built in place from args, and only when none is there yet.
  template <typename T, typename... Args>
  bool emplace(Args&&... args) {
    std::lock_guard lock(mutex_);
    const std::type_index key(typeid(T));
    if (values_.contains(key)) return false;
    values_.emplace(key, std::make_unique<Holder<T>>(std::in_place, std::forward<Args>(args)...));
    return true;
  }

  // The registered value of type T, or nullptr when there is none.
  template <typename T>
  [[nodiscard]] T* get() {
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    if (it == values_.end()) return nullptr;
    return &static_cast<Holder<T>&>(*it->second).value;
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <typename T>
  struct Holder final : HolderBase {
    explicit Holder(T v) : value(std::move(v)) {}
    template <typename... Args>
    explicit Holder(std::in_place_t, Args&&... args) : value(std::forward<Args>(args)...) {}
    T value;
  };

  std::mutex mutex_;
  std::map<std::type_index, std::unique_ptr<HolderBase>> values_;
};

}  // namespace framework
