/*
 * Serves the firmware's pool and page allocations from host memory and keeps a record of each, so
 * that tests can find leaks, limit memory and make allocations fail. Both kinds pass through
 * Admit, which books the size and hands out the serial number that LeaksSince compares. Pool
 * blocks come from malloc and pages from mmap, so they sit in separate maps and are released
 * differently. PowerOff gives everything back, after which an old pointer is unknown to FreePool.
 */
#include "tests/firmware/kernel/Pool.h"

#include <algorithm>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include "tests/firmware/kernel/Events.h"

namespace foyer::test {
namespace {

// Fills new memory, so that code relying on zeroed memory shows itself.
constexpr uint8_t Dirt = 0xAF;
/// Takes a block off the heap's alignment of 16.
constexpr size_t Misalignment = 8;

uint8_t* MapLow(size_t size) {
  // MAP_32BIT keeps the area in the low 2 GiB, on which AllocatePages relies for its address
  // limit.
  void* area = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (area == MAP_FAILED) Die("the host has no more memory below 2 GiB");
  return static_cast<uint8_t*>(area);
}

std::string AllocationTrace([[maybe_unused]] uint8_t* block) {
  std::string text;
#if __has_feature(address_sanitizer)
  void* frames[12];
  int thread = 0;
  const size_t count = __asan_get_alloc_stack(block, frames, std::size(frames), &thread);
  // Skips the innermost frames, which belong to the allocation itself and say nothing about who
  // asked for it.
  for (size_t i = 2; i < count; ++i) {
    char line[300];
    __sanitizer_symbolize_pc(frames[i], "    %f %s:%l\n", line, sizeof(line));
    text += line;
  }
#endif
  return text;
}

}  // namespace

void Pool::PowerOn(EFI_BOOT_SERVICES& services) {
  // Serials start over here, so a mark from before a power-on means nothing after it.
  peakBytes_ = allocations_ = 0;
  services.AllocatePool = Service<&Pool::AllocatePool>;
  services.FreePool = Service<&Pool::FreePool>;
  services.AllocatePages = Service<&Pool::AllocatePages>;
  services.FreePages = Service<&Pool::FreePages>;
}

void Pool::PowerOff() {
  // The maps hold the address the firmware saw; malloc's own lies 8 bytes before it.
  for (const auto& [address, block] : std::exchange(blocks_, {})) std::free(address - Misalignment);
  for (const auto& [address, block] : std::exchange(pages_, {})) munmap(address, block.Size);
  for (const auto& [address, block] : std::exchange(reserved_, {})) munmap(address, block.Size);
  bytesInUse_ = 0;
}

bool Pool::Admit(size_t size) {
  if (The<Events>().Level() > TPL_NOTIFY) Complain("memory is allocated above TPL_NOTIFY");
  // The size is compared alone first, so that a huge one can't wrap the sum around and pass. The
  // bytes are booked here, before the caller has allocated them.
  if (Failure.Strikes() || size > Capacity || bytesInUse_ + size > Capacity) return false;
  ++allocations_;
  bytesInUse_ += size;
  peakBytes_ = std::max(peakBytes_, bytesInUse_);
  return true;
}

EFI_STATUS Pool::AllocatePool(EFI_MEMORY_TYPE, UINTN size, void** buffer) {
  if (buffer == nullptr) return EFI_INVALID_PARAMETER;
  *buffer = nullptr;
  if (!Admit(size)) return EFI_OUT_OF_RESOURCES;
  // A malloc result of 0x1000 becomes 0x1008, which exposes code that counts on 16-byte alignment.
  // The skipped bytes are poisoned, so AddressSanitizer reports an access just in front of the
  // block.
  uint8_t* block = static_cast<uint8_t*>(std::malloc(Misalignment + size)) + Misalignment;
  ASAN_POISON_MEMORY_REGION(block - Misalignment, Misalignment);
  std::memset(block, Dirt, size);
  blocks_[block] = {size, allocations_};
  *buffer = block;
  return EFI_SUCCESS;
}

EFI_STATUS Pool::FreePool(void* buffer) {
  if (buffer == nullptr) return EFI_INVALID_PARAMETER;
  const auto found = blocks_.find(static_cast<uint8_t*>(buffer));
  if (found == blocks_.end())
    Die("FreePool of a block that is not in use: freed twice, no pool, or from before a power-on");
  bytesInUse_ -= found->second.Size;
  std::free(found->first - Misalignment);
  blocks_.erase(found);
  return EFI_SUCCESS;
}

EFI_STATUS Pool::AllocatePages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE, UINTN count, EFI_PHYSICAL_ADDRESS* memory) {
  if (memory == nullptr || count == 0) return EFI_INVALID_PARAMETER;
  // No particular address can be had, and a limit is met only if anything below 2 GiB will do:
  // 0xFFFFFFFF passes, 0x100000 doesn't.
  if (how == AllocateAddress || (how == AllocateMaxAddress && *memory < INT32_MAX)) return EFI_NOT_FOUND;
  const size_t size = count * EFI_PAGE_SIZE;
  // The count is checked before size is used, because the product can wrap: 2^52 pages would come
  // out as 0 bytes. Such a request doesn't reach Admit.
  if (count > Capacity / EFI_PAGE_SIZE || !Admit(size)) return EFI_OUT_OF_RESOURCES;
  uint8_t* area = MapLow(size);
  std::memset(area, Dirt, size);
  pages_[area] = {size, allocations_};
  *memory = reinterpret_cast<uintptr_t>(area);
  return EFI_SUCCESS;
}

EFI_STATUS Pool::FreePages(EFI_PHYSICAL_ADDRESS memory, UINTN count) {
  const auto found = pages_.find(reinterpret_cast<uint8_t*>(memory));
  // A range goes back whole: four pages allocated together can't be freed as two and two.
  if (found == pages_.end() || found->second.Size != count * EFI_PAGE_SIZE) {
    Complain("FreePages of a range that was not allocated as such");
    return EFI_NOT_FOUND;
  }
  bytesInUse_ -= found->second.Size;
  munmap(found->first, found->second.Size);
  pages_.erase(found);
  return EFI_SUCCESS;
}

void* Pool::Duplicate(std::span<const uint8_t> bytes) {
  void* copy = nullptr;
  // Counts as any other pool allocation and may fail, in which case the result is null. The copy
  // is released with FreePool.
  if (Succeeded(AllocatePool(EfiBootServicesData, bytes.size(), &copy)))
    std::ranges::copy(bytes, static_cast<uint8_t*>(copy));
  return copy;
}

CHAR16* Pool::Duplicate(std::u16string_view text) { return static_cast<CHAR16*>(Duplicate(PackText(text))); }

uint8_t* Pool::ReserveLow(size_t size) {
  uint8_t* area = MapLow(size);
  // Bypasses Admit, so it takes nothing from Capacity and never shows up as a leak. It stays until
  // PowerOff.
  reserved_[area] = {size};
  return area;
}

bool Pool::IsMapped(uint64_t address, size_t size) const {
  const auto covers = [&](const auto& range) {
    const auto start = reinterpret_cast<uintptr_t>(range.first);
    // The range must fit inside one area: with 0x1000 bytes at 0x10000, 0x800 bytes at 0x10800
    // pass and 0x801 don't. Pool blocks don't count as mapped.
    return address >= start && address + size <= start + range.second.Size;
  };
  return std::ranges::any_of(pages_, covers) || std::ranges::any_of(reserved_, covers);
}

std::string Pool::LeaksSince(size_t mark, size_t most) const {
  std::string report;
  size_t count = 0;
  for (const auto& [address, block] : blocks_) {
    // Counts on past the limit, for the closing line: with five leaked blocks and a limit of 3,
    // three are listed and 2 more are mentioned. Pages aren't subject to the limit.
    if (block.Serial <= mark || ++count > most) continue;
    report += std::to_string(block.Size) + " bytes of pool\n" + AllocationTrace(address);
  }
  for (const auto& [address, block] : pages_) {
    if (block.Serial > mark) report += std::to_string(block.Size) + " bytes of pages\n";
  }
  if (count > most) report += "and " + std::to_string(count - most) + " more blocks\n";
  return report;
}

bool Pool::Holds(std::span<const uint8_t> bytes) const {
  const auto holds = [&](const auto& range) {
    // Searches the blocks still in use, from the address the firmware got, so the poisoned bytes
    // aren't touched. Reserved areas are left out.
    return memmem(range.first, range.second.Size, bytes.data(), bytes.size()) != nullptr;
  };
  return std::ranges::any_of(blocks_, holds) || std::ranges::any_of(pages_, holds);
}

}  // namespace foyer::test
