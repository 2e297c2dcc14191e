// The few functions that compiled C and C++ expect of a runtime. A UEFI image links no other.
#include <cstddef>
#include <cstdint>

namespace {

/// Sixteen bytes at any alignment: one SSE2 move.
using Chunk [[gnu::vector_size(16), gnu::aligned(1), gnu::may_alias]] = uint8_t;

Chunk& ChunkAt(const uint8_t* address) { return *reinterpret_cast<Chunk*>(const_cast<uint8_t*>(address)); }

void CopyUpward(uint8_t* to, const uint8_t* from, size_t size) {
  size_t at = 0;
#pragma unroll 4
  for (; at + sizeof(Chunk) <= size; at += sizeof(Chunk)) ChunkAt(to + at) = ChunkAt(from + at);
#pragma clang loop vectorize(disable) unroll(disable)
  for (; at < size; ++at) to[at] = from[at];
}

void CopyDownward(uint8_t* to, const uint8_t* from, size_t size) {
  for (; size >= sizeof(Chunk); size -= sizeof(Chunk)) {
    ChunkAt(to + size - sizeof(Chunk)) = ChunkAt(from + size - sizeof(Chunk));
  }
  while (size-- > 0) to[size] = from[size];
}

}  // namespace

extern "C" {

void* memcpy(void* to, const void* from, size_t size) {
  CopyUpward(static_cast<uint8_t*>(to), static_cast<const uint8_t*>(from), size);
  return to;
}

void* memmove(void* to, const void* from, size_t size) {
  if (to <= from) return memcpy(to, from, size);
  CopyDownward(static_cast<uint8_t*>(to), static_cast<const uint8_t*>(from), size);
  return to;
}

void* memset(void* block, int value, size_t size) {
  auto* bytes = static_cast<uint8_t*>(block);
  const Chunk pattern = Chunk{} + static_cast<uint8_t>(value);
  size_t at = 0;
#pragma unroll 4
  for (; at + sizeof(Chunk) <= size; at += sizeof(Chunk)) ChunkAt(bytes + at) = pattern;
#pragma clang loop vectorize(disable) unroll(disable)
  for (; at < size; ++at) bytes[at] = static_cast<uint8_t>(value);
  return block;
}

int memcmp(const void* first, const void* second, size_t size) {
  const auto* a = static_cast<const uint8_t*>(first);
  const auto* b = static_cast<const uint8_t*>(second);
  size_t at = 0;
  while (at + sizeof(Chunk) <= size && __builtin_reduce_or(ChunkAt(a + at) ^ ChunkAt(b + at)) == 0) at += sizeof(Chunk);
  for (; at < size; ++at) {
    if (a[at] != b[at]) return a[at] - b[at];
  }
  return 0;
}

void* memchr(const void* block, int value, size_t size) {
  for (const auto* at = static_cast<const uint8_t*>(block); size > 0; ++at, --size) {
    if (*at == static_cast<uint8_t>(value)) return const_cast<uint8_t*>(at);
  }
  return nullptr;
}

size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// What follows is referred to but never reached: objects are destroyed by `Owned`, and nothing throws.
// NOLINTBEGIN
void __cxa_pure_virtual() { __builtin_trap(); }

}  // extern "C"

void operator delete(void*) noexcept { __builtin_trap(); }
void operator delete(void*, size_t) noexcept { __builtin_trap(); }

namespace std {
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { __builtin_trap(); }
void terminate() noexcept { __builtin_trap(); }
}  // namespace std
// NOLINTEND
