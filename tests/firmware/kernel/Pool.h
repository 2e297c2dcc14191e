// Pool and pages. As on real firmware, fresh memory is dirty and pool is aligned to 8 bytes only.
#pragma once

#include <map>
#include <unordered_map>

#include "tests/firmware/Common.h"

namespace foyer::test {

class Pool {
 public:
  /// Applies to pool and pages, also to those that a service allocates for its answer.
  Fault Failure;
  /// A request that would take the use above this fails.
  size_t Capacity = size_t{1} << 30;

  size_t BytesInUse() const { return bytesInUse_; }
  size_t BlocksInUse() const { return blocks_.size() + pages_.size(); }
  size_t PeakBytes() const { return peakBytes_; }
  void ResetPeak() { peakBytes_ = bytesInUse_; }
  /// The number of allocations since power-on, which is also a mark for `LeaksSince`.
  size_t Allocations() const { return allocations_; }
  /// Describes the blocks that were allocated after the mark and are still held, the first `most` of them with where
  /// they were allocated; empty when there are none.
  std::string LeaksSince(size_t mark, size_t most = 5) const;
  /// Whether a block in use contains these bytes, such as a secret that should have been wiped.
  bool Holds(std::span<const uint8_t> bytes) const;

  // For the other parts of the firmware.
  void PowerOn(EFI_BOOT_SERVICES& services);
  void PowerOff();
  /// A copy that the caller of a service will free, or null.
  void* Duplicate(std::span<const uint8_t> bytes);
  CHAR16* Duplicate(std::u16string_view text);
  EFI_STATUS FreePool(void* buffer);
  /// Zeroed memory below 4 GiB that lasts until power-off and is not counted.
  uint8_t* ReserveLow(size_t size);
  /// Whether this physical range lies in pages, which are the host's memory at the same address.
  bool IsMapped(uint64_t address, size_t size) const;

 private:
  struct Block {
    size_t Size;
    size_t Serial;
  };

  bool Admit(size_t size);
  EFI_STATUS AllocatePool(EFI_MEMORY_TYPE type, UINTN size, void** buffer);
  EFI_STATUS AllocatePages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, UINTN count, EFI_PHYSICAL_ADDRESS* memory);
  EFI_STATUS FreePages(EFI_PHYSICAL_ADDRESS memory, UINTN count);

  std::unordered_map<uint8_t*, Block> blocks_;
  std::map<uint8_t*, Block> pages_;
  std::map<uint8_t*, Block> reserved_;
  size_t bytesInUse_ = 0;
  size_t peakBytes_ = 0;
  size_t allocations_ = 0;
};

}  // namespace foyer::test
