#include "core/lib/Memory.h"

#include "core/lib/Services.h"

namespace foyer {

void* AllocateBootServicesPool(size_t size) {
  void* block = nullptr;
  return Failed(gBootServices->AllocatePool(EfiBootServicesData, size, &block)) ? nullptr : block;
}

void* AllocateZeroPool(size_t size) {
  void* block = AllocateBootServicesPool(size);
  return block != nullptr ? __builtin_memset(block, 0, size) : nullptr;
}

void FreePool(const void* block) {
  if (block != nullptr) gBootServices->FreePool(const_cast<void*>(block));
}

int64_t CompareMem(const void* first, const void* second, size_t length) {
  const auto* a = static_cast<const int8_t*>(first);
  const auto* b = static_cast<const int8_t*>(second);
  for (size_t i = 0; i < length; ++i) {
    if (a[i] != b[i]) return a[i] - b[i];
  }
  return 0;
}

void* ReallocPool(void* old, size_t oldSize, size_t newSize) {
  auto* block = static_cast<uint8_t*>(AllocateZeroPool(newSize));
  if (block == nullptr || old == nullptr) return block;
  CopyBytes({block, newSize}, {static_cast<const uint8_t*>(old), oldSize});
  FreePool(old);
  return block;
}

bool SameBytes(ByteSpan first, ByteSpan second) {
  return first.size() == second.size() &&
         (first.empty() || __builtin_memcmp(first.data(), second.data(), first.size()) == 0);
}

size_t CopyBytes(MutableByteSpan destination, ByteSpan source) {
  const size_t count = source.size() < destination.size() ? source.size() : destination.size();
  if (count > 0) __builtin_memmove(destination.data(), source.data(), count);
  return count;
}

void Wipe(MutableByteSpan bytes) {
  for (volatile uint8_t& byte : bytes) byte = 0;
}

}  // namespace foyer
