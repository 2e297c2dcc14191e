// Boot-services pool, the owner of one object in it, and views of raw bytes.
#pragma once

#include <span>

#include "core/lib/Result.h"

namespace foyer {

using ByteSpan = std::span<const uint8_t>;
using MutableByteSpan = std::span<uint8_t>;

/// The raw allocators answer null on failure. They serve the owning types and memory that is handed to another driver.
/// Pool is aligned to 8 bytes only.
void* AllocateBootServicesPool(size_t size);
void* AllocateZeroPool(size_t size);
/// A zeroed block holding the old contents up to the smaller size. On failure the old block is kept.
void* ReallocPool(void* old, size_t oldSize, size_t newSize);
void FreePool(const void* block);

/// 0 when equal, else the difference of the first differing bytes, taken as signed.
int64_t CompareMem(const void* first, const void* second, size_t length);

bool SameBytes(ByteSpan first, ByteSpan second);
/// Copies as much of `source` as fits and answers that count. The two may overlap.
size_t CopyBytes(MutableByteSpan destination, ByteSpan source);
/// Overwrites a secret with zeros in a way the compiler cannot drop.
void Wipe(MutableByteSpan bytes);

/// The bytes of one record.
template <typename T>
  requires std::is_trivially_copyable_v<T>
ByteSpan BytesOf(const T& value) {
  return {reinterpret_cast<const uint8_t*>(&value), sizeof(T)};
}

template <typename T>
  requires std::is_trivially_copyable_v<T>
MutableByteSpan MutableBytesOf(T& value) {
  return {reinterpret_cast<uint8_t*>(&value), sizeof(T)};
}

/// The bytes of the elements of a span, vector or string view.
template <typename Range>
ByteSpan ContentBytes(const Range& range) {
  return {reinterpret_cast<const uint8_t*>(range.data()), range.size() * sizeof(*range.data())};
}

template <typename Range>
MutableByteSpan MutableContentBytes(Range&& range) {
  return {reinterpret_cast<uint8_t*>(range.data()), range.size() * sizeof(*range.data())};
}

/// Owns one object in pool: made by `Make`, or adopted from a service that allocates its answer.
template <typename T>
class Owned {
 public:
  constexpr Owned() = default;
  constexpr Owned(std::nullptr_t) {}
  explicit Owned(T* adopted) : object_(adopted) {}
  Owned(Owned&& other) noexcept : object_(other.Release()) {}
  template <typename Derived>
    requires std::is_convertible_v<Derived*, T*>
  Owned(Owned<Derived>&& other) : object_(other.Release()) {}
  ~Owned() { Reset(); }

  Owned& operator=(Owned&& other) noexcept {
    Reset(other.Release());
    return *this;
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  [[nodiscard]] T* Release() { return std::exchange(object_, nullptr); }

  void Reset(T* adopted = nullptr) {
    T* old = std::exchange(object_, adopted);
    if (old == nullptr) return;
    const void* block = old;
    if constexpr (std::is_polymorphic_v<T>) block = dynamic_cast<const void*>(old);
    old->~T();
    FreePool(block);
  }

 private:
  T* object_ = nullptr;
};

template <typename T, typename... Arguments>
Result<Owned<T>> Make(Arguments&&... arguments) {
  static_assert(alignof(T) <= 8, "pool is aligned to 8 bytes only");
  void* block = AllocateBootServicesPool(sizeof(T));
  if (block == nullptr) return EFI_OUT_OF_RESOURCES;
  return Owned<T>(new (block) T(std::forward<Arguments>(arguments)...));
}

}  // namespace foyer
