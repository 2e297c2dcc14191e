// A growable array in pool whose every growth can fail. It converts to std::span.
#pragma once

#include "core/lib/Memory.h"

namespace foyer {

template <typename T>
class Vector {
 public:
  constexpr Vector() = default;
  Vector(Vector&& other) noexcept { Swap(other); }
  ~Vector() { Reset(); }

  Vector& operator=(Vector&& other) noexcept {
    Vector(std::move(other)).Swap(*this);
    return *this;
  }

  /// `count` zeroed (value-initialised) elements.
  static Result<Vector> WithSize(size_t count) {
    Vector made;
    TRY(made.Reserve(count));
    TRY(made.Resize(count));
    return made;
  }

  /// `count` elements with undefined contents, for a buffer that is about to be filled.
  static Result<Vector> Uninitialized(size_t count)
    requires std::is_trivially_copyable_v<T>
  {
    Vector made;
    TRY(made.Reserve(count));
    made.size_ = count;
    return made;
  }

  static Result<Vector> Copy(std::span<const T> source) {
    Vector made;
    TRY(made.AppendAll(source));
    return made;
  }

  /// Takes over an array that a firmware service allocated.
  static Vector Adopt(T* pool, size_t count) {
    Vector made;
    made.data_ = pool;
    made.size_ = made.capacity_ = pool != nullptr ? count : 0;
    return made;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_t index) { return Span()[index]; }
  const T& operator[](size_t index) const { return Span()[index]; }
  T& back() { return Span().back(); }
  const T& back() const { return Span().back(); }
  std::span<T> Span() { return {data_, size_}; }
  std::span<const T> Span() const { return {data_, size_}; }

  [[nodiscard]] EFI_STATUS Reserve(size_t capacity) {
    static_assert(alignof(T) <= 8, "pool is aligned to 8 bytes only");
    if (capacity <= capacity_) return EFI_SUCCESS;
    if (capacity > SIZE_MAX / 2 / sizeof(T)) return EFI_OUT_OF_RESOURCES;
    T* grown = static_cast<T*>(AllocateBootServicesPool(capacity * sizeof(T)));
    if (grown == nullptr) return EFI_OUT_OF_RESOURCES;
    for (size_t i = 0; i < size_; ++i) {
      new (grown + i) T(std::move(data_[i]));
      data_[i].~T();
    }
    FreePool(std::exchange(data_, grown));
    capacity_ = capacity;
    return EFI_SUCCESS;
  }

  /// New elements are zeroed (value-initialised).
  [[nodiscard]] EFI_STATUS Resize(size_t count) {
    Truncate(count);
    if (count == size_) return EFI_SUCCESS;
    TRY(MakeRoom(count - size_));
    if constexpr (std::is_arithmetic_v<T>) {
      __builtin_memset(data_ + size_, 0, (count - size_) * sizeof(T));
    } else {
      for (size_t i = size_; i < count; ++i) new (data_ + i) T();
    }
    size_ = count;
    return EFI_SUCCESS;
  }

  [[nodiscard]] EFI_STATUS Append(T value) {
    TRY(MakeRoom(1));
    new (data_ + size_++) T(std::move(value));
    return EFI_SUCCESS;
  }

  /// `values` must not lie inside this vector.
  [[nodiscard]] EFI_STATUS AppendAll(std::span<const T> values) {
    if (values.empty()) return EFI_SUCCESS;
    TRY(MakeRoom(values.size()));
    if constexpr (std::is_trivially_copyable_v<T>) {
      __builtin_memcpy(data_ + size_, values.data(), values.size_bytes());
      size_ += values.size();
    } else {
      for (const T& value : values) new (data_ + size_++) T(value);
    }
    return EFI_SUCCESS;
  }

  [[nodiscard]] EFI_STATUS Insert(size_t index, T value) {
    TRY(Append(std::move(value)));
    for (size_t i = size_ - 1; i > index; --i) std::swap(data_[i], data_[i - 1]);
    return EFI_SUCCESS;
  }

  void Erase(size_t index) {
    for (size_t i = index; i + 1 < size_; ++i) data_[i] = std::move(data_[i + 1]);
    if (index < size_) Truncate(size_ - 1);
  }

  /// Drops the elements from `count` on and keeps the memory.
  void Truncate(size_t count) {
    if constexpr (std::is_trivially_destructible_v<T>) {
      if (size_ > count) size_ = count;
    } else {
      while (size_ > count) data_[--size_].~T();
    }
  }

  /// Drops every element and gives the memory back.
  void Reset() {
    Truncate(0);
    FreePool(std::exchange(data_, nullptr));
    capacity_ = 0;
  }

  /// Hands the pool block to a caller that will free it.
  [[nodiscard]] T* Release() {
    size_ = capacity_ = 0;
    return std::exchange(data_, nullptr);
  }

 private:
  EFI_STATUS MakeRoom(size_t extra) {
    if (extra <= capacity_ - size_) return EFI_SUCCESS;
    if (extra > SIZE_MAX / 2) return EFI_OUT_OF_RESOURCES;
    return Reserve(size_ + (extra > size_ ? extra : size_));
  }

  void Swap(Vector& other) {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

using Buffer = Vector<uint8_t>;

}  // namespace foyer
