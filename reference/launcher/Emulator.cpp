/*
 * Reaches QEMU's devices through I/O ports: named files come in by fw_cfg's DMA interface, and log
 * text goes out a byte at a time. ReadEmulatorFile walks the device's directory with one ReadItem
 * call after another and relies on the device remembering its position, so no other item may be
 * selected during the walk. The machine functions pass port and memory accesses on to the
 * processor.
 */
#include "reference/launcher/Emulator.h"

#include <bit>

#include "core/lib/String.h"
#include "platform/Instructions.h"
#include "reference/board/chips/ChipBus.h"

namespace foyer::reference {
namespace {

constexpr uint16_t LogPort = 0xE9;

// The DMA address register: its high half is at 0x514 and its low half at 0x518.
constexpr uint16_t TransferPort = 0x514;
constexpr uint16_t DirectoryItem = 0x19;

/// The device's numbers are big-endian.
struct Transfer {
  static constexpr uint32_t Read = 2, Select = 8;

  uint32_t Control;
  uint32_t Length;
  uint64_t Address;
};

// 64 bytes, exactly as the device lays an entry out; a change of size would shift all entries that
// follow.
struct DirectoryEntry {
  uint32_t Size;
  uint16_t Item;
  uint16_t Reserved;
  char Name[56];
};

/// Reads on from where the last transfer ended, unless `select` names an item to start.
EFI_STATUS ReadItem(MutableByteSpan into, uint32_t select = 0) {
  // The item goes into the upper 16 bits: the directory, 0x19, gives 0x0019000A. Zero means "read
  // on", so item 0 cannot be selected here.
  const uint32_t control = Transfer::Read | (select != 0 ? Transfer::Select | select << 16 : 0);
  // Volatile, because the device reads and changes the structure behind the compiler's back.
  volatile Transfer transfer{std::byteswap(control), std::byteswap(static_cast<uint32_t>(into.size())),
                             std::byteswap(reinterpret_cast<uint64_t>(into.data()))};
  const auto address = reinterpret_cast<uint64_t>(&transfer);
  instructions::Out(TransferPort, std::byteswap(static_cast<uint32_t>(address >> 32)));
  // Writing the low half starts the transfer, so the high half has to be there already. The device
  // clears Control on success.
  instructions::Out(TransferPort + 4, std::byteswap(static_cast<uint32_t>(address)));
  return transfer.Control == 0 ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

}  // namespace

Result<Buffer> ReadEmulatorFile(std::string_view name) {
  uint32_t count = 0;
  TRY(ReadItem(MutableBytesOf(count), DirectoryItem));
  // The count precedes the entries and is big-endian too. An empty directory skips the loop and
  // ends in EFI_NOT_FOUND.
  for (count = std::byteswap(count); count > 0; --count) {
    DirectoryEntry entry{};
    TRY(ReadItem(MutableBytesOf(entry)));
    if (FieldText(entry.Name) != name) continue;
    Buffer contents = TRY(Buffer::Uninitialized(std::byteswap(entry.Size)));
    // Selecting the file loses the place in the directory, which no longer matters once the entry
    // is found.
    TRY(ReadItem(contents, std::byteswap(entry.Item)));
    return contents;
  }
  return EFI_NOT_FOUND;
}

void WriteEmulatorLog(std::string_view text) {
  for (const char character : text) instructions::Out(LogPort, static_cast<uint8_t>(character));
}

uint32_t ReadMachine(AddressSpace space, uint64_t address, size_t width) {
  return space == AddressSpace::Port ? instructions::ReadPort(static_cast<uint16_t>(address), width)
                                     : instructions::ReadPhysical(address, width);
}

void WriteMachine(AddressSpace space, uint64_t address, size_t width, uint32_t value) {
  if (space == AddressSpace::Port) return instructions::WritePort(static_cast<uint16_t>(address), width, value);
  instructions::WritePhysical(address, width, value);
}

void HaltMachine() {
  WriteEmulatorLog("launcher: halted\n");
  instructions::Halt();
}

}  // namespace foyer::reference
