#include "update/flash/SpiFlash.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>

#include "core/Chipset.h"
#include "platform/Hardware.h"
#include "platform/uefi/SystemTable.h"

namespace foyer {
namespace {

using hardware::Read;
using hardware::Write;

namespace Reg {
constexpr uint64_t HardwareStatus = 0x04;
constexpr uint64_t Address = 0x08;
constexpr uint64_t Data = 0x10;
constexpr uint64_t SoftwareStatus = 0x90;
constexpr uint64_t SoftwareControl = 0x91;
constexpr uint64_t Prefixes = 0x94;
constexpr uint64_t OpcodeTypes = 0x96;
constexpr uint64_t Menu0 = 0x98;
constexpr uint64_t Menu4 = 0x9C;
constexpr uint64_t DescriptorIndex = 0xB0;
constexpr uint64_t DescriptorData = 0xB4;
constexpr uint64_t ReadThroughController = 0x3414;
}  // namespace Reg

namespace Control {
constexpr uint16_t ReadId = 0x4242;
constexpr uint16_t ReadStatus = 0x4032;
constexpr uint16_t Erase = 0x26;
constexpr uint16_t WriteStatus = 0x4056;
constexpr uint16_t WriteStatusUnprotected = 0x405E;
constexpr uint16_t Read(size_t count) { return static_cast<uint16_t>((count - 1) * 256 + 0x4012); }
constexpr uint16_t Program(size_t count) { return static_cast<uint16_t>((count + 63) * 256 + 6); }
}  // namespace Control

constexpr uint32_t CyclePolls = 0x4000000;
constexpr uint32_t BusyPolls = 65535;
constexpr uint32_t DataRewrites = 1024;
constexpr uint32_t DescriptorPolls = 65535;
constexpr uint32_t SettleTicks = 35;
constexpr uint32_t DescriptorSignature = 0x0FF0A55A;
constexpr uint32_t UnknownCapacity = 0xE00000;
constexpr size_t MaximumCycleBytes = 64;
constexpr size_t PageSize = 256;
constexpr size_t BlockSize = 4096;
constexpr uint64_t InitialRegionBase = 0xFF200000;

constexpr SpiCommandSet Sst25VfSet = {{0x02, 3}, {0x03, 2}, {0x20, 3}, {0x05, 0}, {0x9F, 2},
                                      {0x01, 1}, {0x50, 0}, {0x06, 1}, 1,         4096};
constexpr SpiCommandSet Sst25LfSet = {{0x02, 3}, {0x03, 2}, {0x20, 3}, {0x05, 0}, {0x90, 2},
                                      {0x01, 1}, {0x50, 1}, {0x06, 0}, 1,         4096};
constexpr SpiCommandSet JedecSet = {{0x02, 3}, {0x03, 2}, {0xD8, 3}, {0x05, 0}, {0x9F, 0},
                                    {0x01, 1}, {0x00, 0}, {0x06, 0}, 256,       65536};
constexpr SpiCommandSet AtmelSet = {{0x02, 3}, {0x03, 2}, {0x20, 3}, {0x05, 0}, {0x9F, 0},
                                    {0x01, 1}, {0x39, 0}, {0x06, 0}, 256,       4096};

struct Capacity {
  uint8_t Code;
  uint32_t Size;
};

constexpr uint32_t KiB = 1024;
constexpr uint32_t MiB = 1024 * KiB;

constexpr Capacity RuleA[] = {{0x10, 64 * KiB}, {0x11, 128 * KiB}, {0x12, 256 * KiB}, {0x13, 512 * KiB},
                              {0x14, 1 * MiB},  {0x15, 2 * MiB},   {0x16, 4 * MiB},   {0x36, 4 * MiB},
                              {0x17, 8 * MiB},  {0x37, 8 * MiB},   {0x18, 16 * MiB}};
constexpr Capacity RuleB[] = {{0x12, 512 * KiB}, {0x13, 1 * MiB},  {0x14, 2 * MiB}, {0x15, 4 * MiB},
                              {0x16, 8 * MiB},   {0x17, 16 * MiB}, {0x46, 4 * MiB}};
constexpr Capacity RuleC[] = {{0x01, 2 * MiB}, {0x41, 2 * MiB},   {0x02, 4 * MiB},   {0x4A, 4 * MiB}, {0x43, 8 * MiB},
                              {0x4B, 8 * MiB}, {0x8C, 256 * KiB}, {0x8D, 512 * KiB}, {0x8E, 1 * MiB}};
constexpr Capacity RuleI[] = {{0x11, 2 * MiB}, {0x12, 4 * MiB}, {0x13, 8 * MiB},
                              {0x15, 2 * MiB}, {0x16, 4 * MiB}, {0x17, 8 * MiB}};

using CapacityRule = std::span<const Capacity>;

uint32_t SizeFor(CapacityRule rule, uint8_t code) {
  const auto found = std::ranges::find(rule, code, &Capacity::Code);
  return found != rule.end() ? found->Size : UnknownCapacity;
}

/// One row of a family's table. A sector size or erase opcode of 0 keeps the set's own.
struct PartRow {
  uint8_t Maker;
  uint8_t Type;
  const char* Name;
  CapacityRule Rule;
  uint32_t SectorSize = 0;
  uint8_t EraseOpcode = 0;
  /// Only the parts that the families' rules give fixed sizes.
  uint32_t FixedSize = 0;
};

constexpr PartRow JedecParts[] = {
    {0x1C, 0x30, "EON 25F/Q/S/QH Series", RuleA, 4096, 0x20},
    {0x1C, 0x31, "EON 25F/Q/S/QH Series", RuleA, 4096, 0x20},
    {0x1C, 0x38, "EON 25F/Q/S/QH Series", RuleA, 4096, 0x20},
    {0x1C, 0x70, "EON 25F/Q/S/QH Series", RuleA, 4096, 0x20},
    {0x1C, 0x20, "EON 25P Series", RuleA, 65536, 0xD8},
    {0xA1, 0x40, "Fudan FM25Q Series", RuleA, 4096, 0x20},
    {0xC8, 0x40, "GigaDevice 25Q Series", RuleA, 4096, 0x20},
    {0xC8, 0x60, "GigaDevice 25Q Series", RuleA, 4096, 0x20},
    {0xEF, 0x30, "Winbond 25X/Q Series", RuleA, 4096, 0x20},
    {0xEF, 0x40, "Winbond 25X/Q Series", RuleA, 4096, 0x20},
    {0xEF, 0x50, "Winbond 25X/Q Series", RuleA, 4096, 0x20},
    {0xEF, 0x60, "Winbond 25X/Q Series", RuleA, 4096, 0x20},
    {0x8C, 0x40, "ESMT 25L QA/PA Series", RuleA, 4096, 0x20},
    {0x8C, 0x41, "ESMT 25L QA/PA Series", RuleA, 4096, 0x20},
    {0xC2, 0x20, "MXIC 25L/U Series", RuleA, 4096, 0x20},
    {0xC2, 0x24, "MXIC 25L/U Series", RuleA, 4096, 0x20},
    {0xC2, 0x25, "MXIC 25L/U Series", RuleA, 4096, 0x20},
    {0xC2, 0x5E, "MXIC 25L/U Series", RuleA, 4096, 0x20},
    {0x20, 0x70, "STM/Micron/Numonyx 25PF/PX Series", RuleA, 4096, 0x20},
    {0x20, 0x71, "STM/Micron/Numonyx 25PF/PX Series", RuleA, 4096, 0x20},
    {0x20, 0x80, "STM/Numonyx 25PE Series", RuleA, 256, 0xDB},
    {0x20, 0x20, "STM/Micron/Numonyx 25P Series", RuleA, 65536, 0xD8},
    {0x20, 0xBA, "Micron/Numonyx 25Q Series", RuleA, 4096, 0x20},
    {0x20, 0xBB, "Micron/Numonyx 25Q Series", RuleA, 4096, 0x20},
    {0x89, 0x89, "Intel/Numonyx 25F160/320", RuleI, 65536, 0},
    {0x7F, 0x9D, "PMC 25LV/LQ Series", RuleB, 4096, 0xD7},
    {0x37, 0x30, "AMIC 25L/LQ Series", RuleA, 4096, 0x20},
    {0x37, 0x40, "AMIC 25L/LQ Series", RuleA, 4096, 0x20},
    {0x7F, 0x37, "AMIC 25L Series", RuleB, 4096, 0},
    {0xF8, 0x32, "FIDELIX 25Q Series", RuleA, 4096, 0x20},
    {0x01, 0x40, "Spansion 25FL(K) Series", RuleA, 4096, 0x20},
    {0x01, 0x02, "Spansion 25FL Series", RuleB, 65536, 0},
    {0x01, 0x20, "Spansion 25FL(P) Series", RuleA, 65536, 0},
    {0xBF, 0x26, "SST 26VF Series", RuleC, 4096, 0},
};

constexpr PartRow Sst25VfParts[] = {
    {0x8C, 0x20, "ESMT 25L T Series", RuleA},
    {0x8C, 0x21, "ESMT 25L B Series", RuleA},
    {0xBF, 0x25, "SST 25VF Series", RuleC},
};

constexpr PartRow AtmelParts[] = {
    {0x1F, 0x44, "ATMEL 26DF041/25DF041", {}, 0, 0, 512 * KiB},
    {0x1F, 0x45, "ATMEL 26DF081/25DF081", {}, 0, 0, 1 * MiB},
    {0x1F, 0x46, "ATMEL 26DF161/25DQ161", {}, 0, 0, 2 * MiB},
    {0x1F, 0x86, "ATMEL 26DF161/25DQ161", {}, 0, 0, 2 * MiB},
    {0x1F, 0x47, "ATMEL 26DF321/25DF321", {}, 0, 0, 4 * MiB},
    {0x1F, 0x48, "ATMEL 26DF641/25DF641", {}, 0, 0, 8 * MiB},
};

constexpr PartRow Sst25LfParts[] = {
    {0xBF, 0x44, "SST 25LF040", {}, 0, 0, 512 * KiB},
    {0xBF, 0x80, "SST 25LF080", {}, 0, 0, 1 * MiB},
};

/// The makers and types that the board accepts, ended by 0xFFFF; empty accepts every known part.
constexpr uint16_t AllowedIds[] = {0xFFFF};

constinit SpiCommandSet gActiveSet = {};
constinit uint32_t gFlashSize = UnknownCapacity;
constinit uint32_t gJedecId = 0;
constinit uint64_t gSpiBase = 0xFED1F800;
constinit uint32_t gRegionEnd = 0;
constinit uint64_t gRegionBase = InitialRegionBase;
constinit bool gRuntime = false;
constinit bool gWriteEnabled = false;

template <typename T>
T ReadRegister(uint64_t offset) {
  return Read<T>(gSpiBase + offset);
}

template <typename T>
void WriteRegister(uint64_t offset, T value) {
  Write<T>(gSpiBase + offset, value);
}

void SpiLoadCommandSet(const SpiCommandSet& set) {
  const std::array<SpiOpcode, 7> menu = {set.Program, set.Read,        set.Erase,    set.ReadStatus,
                                         set.ReadId,  set.WriteStatus, set.Unprotect};
  uint32_t low = 0;
  uint32_t high = 0;
  uint16_t types = 0;
  for (size_t i = 0; i < menu.size(); ++i) {
    if (i < 4) {
      low |= uint32_t{menu[i].Code} << (8 * i);
    } else {
      high |= uint32_t{menu[i].Code} << (8 * (i - 4));
    }
    types = static_cast<uint16_t>(types | ((menu[i].Type & 3) << (2 * i)));
  }
  WriteRegister<uint32_t>(Reg::Menu0, low);
  WriteRegister<uint32_t>(Reg::Menu4, high);
  WriteRegister<uint16_t>(Reg::OpcodeTypes, types);
  WriteRegister<uint16_t>(Reg::Prefixes, static_cast<uint16_t>(set.WriteEnable.Code + 256 * set.Unprotect.Code));
}

/// False when the controller is still busy after the longest wait.
bool SpiWaitCycle(bool hardwareToo) {
  if (hardwareToo) {
    uint32_t polls = 0;
    for (uint8_t status = ReadRegister<uint8_t>(Reg::HardwareStatus); (status & 1) == 0 && (status & 0x20) != 0;
         status = ReadRegister<uint8_t>(Reg::HardwareStatus)) {
      if (++polls == CyclePolls) return false;
    }
    WriteRegister<uint8_t>(Reg::HardwareStatus, 0x07);
  }
  uint32_t polls = 0;
  for (uint8_t status = ReadRegister<uint8_t>(Reg::SoftwareStatus); (status & 4) == 0 && (status & 1) != 0;
       status = ReadRegister<uint8_t>(Reg::SoftwareStatus)) {
    if (++polls == CyclePolls) return false;
  }
  WriteRegister<uint8_t>(Reg::SoftwareStatus, 0x1C);
  return true;
}

bool SpiWaitNotBusy() {
  for (uint32_t i = 0; i < BusyPolls; ++i) {
    WriteRegister<uint16_t>(Reg::SoftwareControl, Control::ReadStatus);
    if (!SpiWaitCycle(false)) return false;
    if ((ReadRegister<uint8_t>(Reg::Data) & 1) == 0) return true;
  }
  return false;
}

uint32_t SpiReadJedecId(const SpiCommandSet& set) {
  SpiLoadCommandSet(set);
  WriteRegister<uint32_t>(Reg::Address, 0);
  WriteRegister<uint16_t>(Reg::SoftwareControl, Control::ReadId);
  if (!SpiWaitCycle(false)) return 0;
  AcpiPmTimerStall(SettleTicks);
  return ReadRegister<uint8_t>(Reg::Data) | (uint32_t{ReadRegister<uint8_t>(Reg::Data + 1)} << 8) |
         (uint32_t{ReadRegister<uint8_t>(Reg::Data + 2)} << 16);
}

/// The end of the firmware region in the flash's linear addresses: from the descriptor, or the chip's size without one.
/// Zero while the descriptor does not answer.
uint32_t RegionEnd() {
  if (gRegionEnd != 0 || gJedecId == 0) return gRegionEnd;
  WriteRegister<uint32_t>(Reg::DescriptorIndex, 0);
  if (ReadRegister<uint32_t>(Reg::DescriptorData) != DescriptorSignature) return gRegionEnd = gFlashSize;
  WriteRegister<uint32_t>(Reg::DescriptorIndex, 0x2004);
  for (uint32_t i = 0; i < DescriptorPolls; ++i) {
    const uint32_t value = ReadRegister<uint32_t>(Reg::DescriptorData);
    if (value != DescriptorSignature) return gRegionEnd = ((value >> 4) & 0x0FFFF000) + 4096;
  }
  return 0;
}

/// The flash linear address of a processor address, or nothing while the region's end is unknown.
std::optional<uint32_t> SpiFlashAddress(uint64_t address) {
  const uint32_t end = RegionEnd();
  if (end == 0) return std::nullopt;
  uint32_t linear = static_cast<uint32_t>(end + address);
  if (gRuntime) linear = static_cast<uint32_t>(linear + InitialRegionBase - gRegionBase);
  return linear;
}

size_t ReadCycle(uint32_t linear, uint8_t* buffer, size_t count) {
  const size_t n = std::min({MaximumCycleBytes, PageSize - linear % PageSize, count});
  if (n == 0) return 0;
  WriteRegister<uint32_t>(Reg::Address, linear);
  WriteRegister<uint16_t>(Reg::SoftwareControl, Control::Read(n));
  if (!SpiWaitCycle(false)) return 0;
  for (size_t i = 0; i < n; ++i) buffer[i] = ReadRegister<uint8_t>(Reg::Data + i);
  return n;
}

size_t SpiRead(uint64_t address, uint8_t* buffer, size_t& count) {
  SpiLoadCommandSet(gActiveSet);
  const auto linear = SpiFlashAddress(address);
  if (!linear) return 0;
  const size_t n = ReadCycle(*linear, buffer, count);
  count -= n;
  return n;
}

uint8_t ReadByte(uint64_t address, bool& ok) {
  uint8_t value = 0;
  size_t count = 1;
  ok = ok && SpiRead(address, &value, count) == 1;
  return value;
}

bool IsErased(uint64_t address, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    bool ok = true;
    if (ReadByte(address + i, ok) != 0xFF || !ok) return false;
  }
  return true;
}

EFI_STATUS SpiErase(uint64_t address) {
  const uint32_t sector = gActiveSet.SectorSize;
  // A part whose sectors are larger than a block cannot erase one block alone.
  if (sector == 0 || sector > BlockSize) return EFI_UNSUPPORTED;
  SpiLoadCommandSet(gActiveSet);
  for (uint64_t at = address; at < address + BlockSize; at += sector) {
    if (IsErased(at, sector)) continue;
    const auto linear = SpiFlashAddress(at);
    if (!linear) return EFI_DEVICE_ERROR;
    bool erased = false;
    for (int attempt = 0; attempt < 3 && !erased; ++attempt) {
      if (!SpiWaitCycle(true)) return EFI_TIMEOUT;
      WriteRegister<uint32_t>(Reg::Address, *linear);
      WriteRegister<uint16_t>(Reg::SoftwareControl, Control::Erase);
      if (!SpiWaitCycle(false) || !SpiWaitNotBusy()) return EFI_TIMEOUT;
      bool ok = true;
      erased = ReadByte(at, ok) == 0xFF && ok;
    }
    // A sector that stays unerased is reported rather than passed over.
    if (!erased) return EFI_DEVICE_ERROR;
    AcpiPmTimerStall(SettleTicks);
  }
  return EFI_SUCCESS;
}

size_t ChunkFor(uint64_t address, size_t count) {
  if (gFlashPart->ProgramSize == 1 || (address & 1) != 0) return std::min<size_t>(1, count);
  return std::min({MaximumCycleBytes, count, PageSize - static_cast<size_t>(address % PageSize)});
}

bool LoadData(const uint8_t* source, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t writes = 0;
    do {
      WriteRegister<uint8_t>(Reg::Data + i, source[i]);
    } while (ReadRegister<uint8_t>(Reg::Data + i) != source[i] && ++writes < DataRewrites);
    if (writes == DataRewrites) return false;
  }
  return true;
}

bool ReadsBack(uint64_t address, const uint8_t* source, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    bool ok = true;
    if (ReadByte(address + i, ok) != source[i] || !ok) return false;
  }
  return true;
}

size_t SpiProgram(uint64_t address, const uint8_t* source, size_t& count) {
  SpiLoadCommandSet(gActiveSet);
  const size_t n = ChunkFor(address, count);
  if (n == 0) return 0;
  const std::span<const uint8_t> chunk(source, n);
  bool written = std::ranges::all_of(chunk, [](uint8_t byte) { return byte == 0xFF; });
  for (int attempt = 0; attempt < 3 && !written; ++attempt) {
    const auto linear = SpiFlashAddress(address);
    if (!linear || !LoadData(source, n) || !SpiWaitCycle(true)) return 0;
    WriteRegister<uint32_t>(Reg::Address, *linear);
    WriteRegister<uint16_t>(Reg::SoftwareControl, Control::Program(n));
    if (!SpiWaitCycle(false) || !SpiWaitNotBusy()) return 0;
    written = ReadsBack(address, source, n);
  }
  // Bytes that do not read back are not counted as programmed, so that no caller takes them for written.
  if (!written) return 0;
  count -= n;
  return n;
}

uint8_t CheckedByte(uint64_t address, bool& ok) {
  if ((ReadRegister<uint8_t>(Reg::ReadThroughController) & 1) != 0) return ReadByte(address, ok);
  return Read<uint8_t>(address);
}

bool Report(bool done, FlashCheck* check) {
  if (check != nullptr) *check = {.Error = !done, .Status = done ? EFI_SUCCESS : EFI_NOT_READY};
  return done;
}

bool SpiIsEraseDone(uint64_t address, FlashCheck* check) {
  for (size_t i = 0; i < BlockSize; ++i) {
    bool ok = true;
    if (CheckedByte(address + i, ok) != 0xFF || !ok) return Report(false, check);
  }
  return Report(true, check);
}

bool SpiIsProgramDone(uint64_t address, const uint8_t* source, size_t count, FlashCheck* check) {
  for (size_t i = 0; i < count; ++i) {
    bool ok = true;
    if (CheckedByte(address + i, ok) != source[i] || !ok) return Report(false, check);
  }
  return Report(true, check);
}

void SpiBlockWriteEnable(uint64_t address) {
  const auto linear = SpiFlashAddress(address);
  if (!linear) return;
  if (*linear != 0) WriteRegister<uint32_t>(Reg::Address, *linear);
  WriteRegister<uint16_t>(Reg::SoftwareControl, Control::ReadStatus);
  if (!SpiWaitCycle(false)) return;
  const uint8_t maker = gJedecId & 0xFF;
  const uint8_t protectMask = maker == 0x1F ? 0x0C : 0x1C;
  if ((ReadRegister<uint8_t>(Reg::Data) & protectMask) == 0) return;
  if (!SpiWaitCycle(true)) return;
  WriteRegister<uint8_t>(Reg::Data, 0);
  WriteRegister<uint32_t>(Reg::Address, *linear);
  WriteRegister<uint16_t>(Reg::SoftwareControl, maker == 0xBF ? Control::WriteStatusUnprotected : Control::WriteStatus);
  if (SpiWaitCycle(false)) SpiWaitNotBusy();
}

void EmptyHandler(uint64_t) {}

bool SpiDeviceWriteEnable() { return std::exchange(gWriteEnabled, true); }
void SpiDeviceWriteDisable() { gWriteEnabled = false; }

EFI_STATUS SpiVirtualFixup(EFI_RUNTIME_SERVICES* runtime) {
  using ConvertPointer = EFI_STATUS (*)(UINTN, void**);
  const auto convert = reinterpret_cast<ConvertPointer>(runtime->ConvertPointer);
  const EFI_STATUS status = convert(0, reinterpret_cast<void**>(&gSpiBase));
  gRuntime = true;
  return status;
}

constinit FlashPart gPart = {SpiRead,
                             SpiErase,
                             SpiProgram,
                             SpiIsEraseDone,
                             SpiIsProgramDone,
                             SpiBlockWriteEnable,
                             EmptyHandler,
                             SpiDeviceWriteEnable,
                             SpiDeviceWriteDisable,
                             SpiVirtualFixup,
                             1,
                             4096,
                             nullptr};

const PartRow* FindRow(std::span<const PartRow> rows, uint32_t id) {
  for (const PartRow& row : rows) {
    if (row.Maker == (id & 0xFF) && row.Type == ((id >> 8) & 0xFF)) return &row;
  }
  return nullptr;
}

void Adopt(const PartRow& row, const SpiCommandSet& set, uint32_t id, uint32_t size, bool load) {
  gFlashSize = size;
  gJedecId = id;
  gActiveSet = set;
  gPart.ProgramSize = set.ProgramSize;
  gPart.SectorSize = set.SectorSize;
  gPart.Name = row.Name;
  gFlashPart = &gPart;
  if (load) SpiLoadCommandSet(gActiveSet);
}

uint32_t SizeOf(const PartRow& row, uint32_t id) {
  return row.FixedSize != 0 ? row.FixedSize : SizeFor(row.Rule, static_cast<uint8_t>(id >> 16));
}

bool IdentifySst25VF() {
  const uint32_t id = SpiReadJedecId(Sst25VfSet);
  const PartRow* row = FindRow(Sst25VfParts, id);
  if (row == nullptr) return false;
  SpiCommandSet set = Sst25VfSet;
  const uint32_t size = SizeOf(*row, id);
  if (row->Type == 0x21) set.Unprotect.Code = 0;
  if (row->Maker == 0xBF) set.ProgramSize = size >= 8 * MiB ? 256 : 1;
  Adopt(*row, set, id, size, true);
  return true;
}

bool IdentifyJedecPart() {
  const uint32_t id = SpiReadJedecId(JedecSet);
  const PartRow* row = FindRow(JedecParts, id);
  if (row == nullptr) return false;
  SpiCommandSet set = JedecSet;
  const uint32_t size = SizeOf(*row, id);
  set.SectorSize = row->SectorSize;
  if (row->Maker == 0x20 && row->Type == 0x20 && size == 16 * MiB) set.SectorSize = 262144;
  if (row->EraseOpcode != 0) set.Erase.Code = row->EraseOpcode;
  Adopt(*row, set, id, size, true);
  return true;
}

bool IdentifyAtmelPart() {
  const uint32_t id = SpiReadJedecId(AtmelSet);
  const PartRow* row = FindRow(AtmelParts, id);
  if (row == nullptr) return false;
  Adopt(*row, AtmelSet, id, SizeOf(*row, id), true);
  return true;
}

bool IdentifySst25LF() {
  const uint32_t id = SpiReadJedecId(Sst25LfSet);
  const PartRow* row = FindRow(Sst25LfParts, id);
  if (row == nullptr) return false;
  Adopt(*row, Sst25LfSet, id, SizeOf(*row, id), false);
  return true;
}

}  // namespace

constinit FlashPart* gFlashPart = nullptr;

EFI_STATUS IdentifyFlashPart(uint64_t) {
  if (!IdentifySst25VF() && !IdentifyJedecPart() && !IdentifyAtmelPart() && !IdentifySst25LF()) return EFI_SUCCESS;
  if (AllowedIds[0] == 0xFFFF) return EFI_SUCCESS;
  const auto makerAndType = static_cast<uint16_t>(gJedecId & 0xFFFF);
  bool allowed = false;
  for (const uint16_t id : AllowedIds) {
    if (id == 0xFFFF) break;
    allowed |= id == makerAndType;
  }
  if (!allowed) gFlashPart = nullptr;
  return EFI_SUCCESS;
}

uint32_t FlashPartSize() { return gFlashSize; }
uint32_t FlashPartId() { return gJedecId; }

}  // namespace foyer
