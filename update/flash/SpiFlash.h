// The board's SPI flash chip, driven directly through the chipset's SPI controller: which part it is, and one record of
// operations to read, erase and program it. Addresses are those of the processor, just below 4 GiB.
#pragma once

#include "platform/uefi/SystemTable.h"

namespace foyer {

/// One command of the controller's opcode menu, and how the controller runs it.
struct [[gnu::packed]] SpiOpcode {
  uint8_t Code;
  /// 0 read without address, 1 write without address, 2 read with address, 3 write with address.
  uint8_t Type;
};

struct [[gnu::packed]] SpiCommandSet {
  SpiOpcode Program, Read, Erase, ReadStatus, ReadId, WriteStatus, Unprotect, WriteEnable;
  uint32_t ProgramSize;
  uint32_t SectorSize;
};
static_assert(sizeof(SpiCommandSet) == 24 && offsetof(SpiCommandSet, ProgramSize) == 16);

/// What `IsEraseDone` and `IsProgramDone` can also report.
struct FlashCheck {
  bool Error = false;
  EFI_STATUS Status = EFI_SUCCESS;
};

/// The operations on the identified part. Each cycle waits a bounded time for the controller; one that does not end is
/// reported as no bytes moved, so that no caller can take stale data registers for the chip's contents.
struct FlashPart {
  size_t (*Read)(uint64_t address, uint8_t* buffer, size_t& count);
  EFI_STATUS (*Erase)(uint64_t address);
  size_t (*Program)(uint64_t address, const uint8_t* source, size_t& count);
  bool (*IsEraseDone)(uint64_t address, FlashCheck* check);
  bool (*IsProgramDone)(uint64_t address, const uint8_t* source, size_t count, FlashCheck* check);
  void (*BlockWriteEnable)(uint64_t address);
  void (*BlockWriteDisable)(uint64_t address);
  bool (*DeviceWriteEnable)();
  void (*DeviceWriteDisable)();
  EFI_STATUS (*VirtualFixup)(EFI_RUNTIME_SERVICES* runtime);
  uint32_t ProgramSize;
  uint32_t SectorSize;
  const char* Name;
};

/// The identified part, or null.
extern FlashPart* gFlashPart;

/// Asks the chip for its JEDEC id and fills `gFlashPart` when the id is one of the known families; else it stays null.
EFI_STATUS IdentifyFlashPart(uint64_t flashBase);

/// Bytes of the identified chip: from the capacity code of its id, or 0xE00000 when the code is unknown.
uint32_t FlashPartSize();
/// The three id bytes, maker in the low byte.
uint32_t FlashPartId();

}  // namespace foyer
