// How an object tells its owner that something happened.
#pragma once

#include <new>
#include <type_traits>

namespace foyer {

/// Holds a lambda that captures at most two pointers or numbers, such as `[this, index] { Select(index); }`. Calling an
/// empty callback does nothing.
template <typename... Arguments>
class UiCallback {
 public:
  constexpr UiCallback() = default;

  template <typename Callable>
    requires(!std::is_same_v<Callable, UiCallback> && std::is_invocable_v<const Callable&, Arguments...>)
  UiCallback(Callable callable)
      : call_([](const void* captures, Arguments... arguments) {
          static_cast<void>((*static_cast<const Callable*>(captures))(arguments...));
        }) {
    static_assert(std::is_trivially_copyable_v<Callable> && sizeof(Callable) <= sizeof(captures_));
    new (captures_) Callable(callable);
  }

  explicit operator bool() const { return call_ != nullptr; }

  void operator()(Arguments... arguments) const {
    if (call_ != nullptr) call_(captures_, arguments...);
  }

 private:
  void (*call_)(const void*, Arguments...) = nullptr;
  void* captures_[2] = {};
};

}  // namespace foyer
