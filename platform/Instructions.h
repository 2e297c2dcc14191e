// The processor's own port and memory accesses. Driver code goes through platform/Hardware.h instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace foyer::instructions {

template <typename T>
T In(uint16_t port) {
  T value;
  asm volatile("in %1, %0" : "=a"(value) : "d"(port) : "memory");
  return value;
}

template <typename T>
void Out(uint16_t port, T value) {
  asm volatile("out %0, %1" : : "a"(value), "d"(port) : "memory");
}

/// Calls `access` with a zero of the unsigned type that is `width` bytes wide.
template <typename Access>
auto WithWidth(size_t width, Access access) {
  if (width == 1) return access(uint8_t{});
  return width == 2 ? access(uint16_t{}) : access(uint32_t{});
}

inline uint32_t ReadPort(uint16_t port, size_t width) {
  return WithWidth(width, [=]<typename T>(T) -> uint32_t { return In<T>(port); });
}

inline void WritePort(uint16_t port, size_t width, uint32_t value) {
  WithWidth(width, [=]<typename T>(T) { Out<T>(port, static_cast<T>(value)); });
}

inline uint32_t ReadPhysical(uint64_t address, size_t width) {
  return WithWidth(width, [=]<typename T>(T) -> uint32_t { return *reinterpret_cast<volatile T*>(address); });
}

inline void WritePhysical(uint64_t address, size_t width, uint32_t value) {
  WithWidth(width, [=]<typename T>(T) { *reinterpret_cast<volatile T*>(address) = static_cast<T>(value); });
}

[[noreturn]] inline void Halt() {
  for (;;) asm volatile("cli; hlt");
}

}  // namespace foyer::instructions
