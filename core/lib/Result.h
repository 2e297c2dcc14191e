// A value or the EFI error that stands in its place, and TRY, which passes that error up in one line.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "platform/uefi/Base.h"

namespace foyer {

/// An operation with nothing to return answers a plain EFI_STATUS instead.
template <typename T>
class [[nodiscard]] Result {
 public:
  /// A status that is no error brings no value either, so it becomes EFI_ABORTED.
  constexpr Result(EFI_STATUS error) : status_(::Failed(error) ? error : EFI_ABORTED) {}

  template <typename U = T>
    requires(std::is_convertible_v<U, T> && !std::is_same_v<std::remove_cvref_t<U>, Result>)
  constexpr Result(U&& value) : status_(EFI_SUCCESS), value_(std::forward<U>(value)) {}

  Result(Result&& other) noexcept : status_(other.status_) {
    if (Ok()) new (&value_) T(std::move(other.value_));
  }

  Result& operator=(Result&& other) noexcept {
    if (this != &other) {
      this->~Result();
      new (this) Result(std::move(other));
    }
    return *this;
  }

  constexpr ~Result() {
    if (Ok()) value_.~T();
  }

  constexpr bool Ok() const { return status_ == EFI_SUCCESS; }
  constexpr explicit operator bool() const { return Ok(); }
  constexpr EFI_STATUS Status() const { return status_; }

  constexpr T& operator*() & { return *Checked(); }
  constexpr const T& operator*() const& { return *Checked(); }
  constexpr T operator*() && { return std::move(*Checked()); }
  constexpr T* operator->() { return Checked(); }
  constexpr const T* operator->() const { return Checked(); }

  /// The value, or the fallback (an empty T when none is given) in place of an error.
  constexpr T ValueOr(T fallback = {}) && { return Ok() ? std::move(value_) : std::move(fallback); }
  constexpr T ValueOr(T fallback = {}) const& { return Ok() ? value_ : std::move(fallback); }

 private:
  constexpr T* Checked() const {
    if (!Ok()) __builtin_trap();
    return const_cast<T*>(&value_);
  }

  EFI_STATUS status_;
  union {
    T value_;
  };
};

namespace detail {
constexpr EFI_STATUS StatusOf(EFI_STATUS status) { return status; }
template <typename T>
constexpr EFI_STATUS StatusOf(const Result<T>& result) {
  return result.Status();
}
constexpr void TakeValue(EFI_STATUS) {}
template <typename T>
constexpr T TakeValue(Result<T>& result) {
  return std::move(*result);
}
}  // namespace detail

}  // namespace foyer

/// Yields the value of a Result (nothing for an EFI_STATUS), or returns its error from the enclosing function.
#define TRY(...)                                                                               \
  ({                                                                                           \
    auto tried_ = (__VA_ARGS__);                                                               \
    if (::Failed(::foyer::detail::StatusOf(tried_))) return ::foyer::detail::StatusOf(tried_); \
    ::foyer::detail::TakeValue(tried_);                                                        \
  })
