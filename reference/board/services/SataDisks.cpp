// The board's SATA disk collector: what each disk on a SATA controller says about itself, and where it sits. A disk
// behind the board's power switch is there only while the switch feeds it, and one on a port that the chipset took out
// of service not at all.
#include "core/lib/DevicePath.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/protocols/SataDiskInfo.h"
#include "platform/uefi/AtaIdentify.h"
#include "platform/uefi/DiskInfo.h"
#include "reference/board/chips/SataPower.h"
#include "reference/board/services/BoardServices.h"

/// The collector's record of one disk.
struct [[gnu::packed]] SataDiskData {
  uint8_t Bus;
  uint8_t Device;
  uint8_t Function;
  /// The AHCI port, or the IDE channel times 16 plus the drive; the other is `SataUnusedSelector`.
  uint8_t Port;
  uint8_t Drive;
  // These seven bytes follow the five address bytes, so `Identity` starts at offset 12.
  uint8_t Reserved[7];
  // Kept as the disk gave it; the getters work their texts out of it at each call.
  AtaIdentifyData Identity;
  // One when the identity gives a sector count of zero, otherwise zero.
  uint32_t SizeUnknown;
};
// Code that knows a record only by its head reads this field, so the two layouts must agree. With
// 512 bytes of identity the offset is 12 + 512 = 524; a field added before it in one struct alone
// stops the build here.
static_assert(offsetof(SataDiskData, SizeUnknown) == offsetof(SataDiskRecordHead, SizeUnknown));

namespace foyer::reference {
namespace {

constexpr uint8_t ChipsetSataDevice = 0x1F;
constexpr uint8_t ChipsetSataFunction = 2;

/// Where the disk sits, from its device path: the controller right below the root bridge, then its port.
Result<SataDiskData> Locate(EFI_HANDLE handle) {
  // Both selectors start as unused, and the path's port node fills in one of them. `Bus` keeps its
  // zero, which fits a controller without a bridge above it.
  SataDiskData disk = {.Port = SataUnusedSelector, .Drive = SataUnusedSelector};
  bool onController = false;
  size_t controllers = 0;
  for (const DevicePathNode node : TRY(DevicePathView::OfHandle(handle))) {
    if (const auto pci = node.As<PCI_DEVICE_PATH>()) {
      disk.Device = pci->Device;
      disk.Function = pci->Function;
      ++controllers;
    } else if (const auto sata = node.As<SATA_DEVICE_PATH>()) {
      disk.Port = static_cast<uint8_t>(sata->HBAPortNumber);
      onController = true;
    } else if (const auto ide = node.As<ATAPI_DEVICE_PATH>()) {
      // The second channel's second drive gives 1 * 16 + 1 = 17.
      disk.Drive = static_cast<uint8_t>(ide->PrimarySecondary * 16 + ide->SlaveMaster);
      onController = true;
    }
  }
  // A disk behind a PCI bridge has two PCI nodes in its path and is turned away, as its bus number
  // can't be read from the path. A USB disk fails the other test: it has a PCI node, but neither a
  // SATA nor an ATAPI one.
  if (!onController || controllers != 1) return EFI_NOT_FOUND;
  return disk;
}

/// Words of the identity data that the texts read.
enum IdentifyWordIndex : size_t {
  SectorsLow = 60,
  SectorsHigh = 61,
  SataCapabilities = 76,
  CommandSets = 82,
  MoreCommandSets = 83,
  CommandSetsEnabled = 85,
  UdmaModes = 88,
  LongSectorsFirst = 100,
  LongSectorsLast = 103,
};
// Bit 10 of word 83 announces 48-bit addressing. Bit 0 stands for SMART both in word 82
// (supported) and in word 85 (enabled).
constexpr uint16_t LongAddressing = 1U << 10;
constexpr uint16_t SmartFeature = 1;

// Puts the word together from single bytes, low byte first, so the packed record's alignment
// doesn't matter. Word 100 comes from bytes 200 and 201. The index isn't checked against the size
// of the data.
uint16_t IdentifyWord(const AtaIdentifyData& identify, size_t word) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&identify);
  return static_cast<uint16_t>(bytes[2 * word] | bytes[2 * word + 1] << 8);
}

// The long count, where the disk has one, takes precedence, because the short one can't express
// more than 28 bits. Zero means that the disk gave no usable count.
uint64_t Sectors(const AtaIdentifyData& identify) {
  if ((IdentifyWord(identify, MoreCommandSets) & LongAddressing) != 0) {
    uint64_t sectors = 0;
    // Runs from the highest word down, since the lowest word comes first in the data: word 103
    // ends up in the top 16 bits and word 100 in the bottom ones.
    for (size_t word = LongSectorsLast; word >= LongSectorsFirst; --word) {
      sectors = sectors << 16 | IdentifyWord(identify, word);
    }
    return sectors;
  }
  // Widened before the shift, so that a high word with its top bit set doesn't shift into the sign
  // of an `int`. Words 0x0FFF and 0xFFFF give 0x0FFFFFFF sectors.
  return uint32_t{IdentifyWord(identify, SectorsHigh)} << 16 | IdentifyWord(identify, SectorsLow);
}

/// A disk on the chipset's controller may be without power, or on a port out of service.
bool IsSeen(const SataDiskData& disk) {
  // Only a disk with an AHCI port number can be looked up by port; one addressed as an IDE drive,
  // or on another controller, counts as seen.
  const bool onChipsetController = disk.Bus == 0 && disk.Device == ChipsetSataDevice &&
                                   disk.Function == ChipsetSataFunction && disk.Port != SataUnusedSelector;
  return !onChipsetController || SataPortSeesDisk(disk.Port);
}

// The array and its records come from separate allocations, and no pointer to them is kept here,
// so both pass to the caller. A disk that can't be located, identified or stored is left out
// without failing the call. On an error the outputs stay untouched.
EFI_STATUS Collect(uint32_t* count, SataDiskData*** list) {
  if (count == nullptr || list == nullptr) return EFI_INVALID_PARAMETER;
  const auto handles = TRY(LocateHandles(EFI_DISK_INFO_PROTOCOL::Guid));
  // The extra entry keeps a null pointer behind the last disk, even when every handle yields one.
  auto** disks = static_cast<SataDiskData**>(AllocateZeroPool(sizeof(SataDiskData*) * (handles.size() + 1)));
  if (disks == nullptr) return EFI_OUT_OF_RESOURCES;
  uint32_t found = 0;
  for (const EFI_HANDLE handle : handles) {
    auto disk = Locate(handle);
    auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(handle);
    // The order matters: `IsSeen` needs a location, and a disk without power must be dropped
    // before it is asked for its identity.
    if (!disk || info == nullptr || !IsSeen(*disk)) continue;
    // Set afresh for each handle, because `Identify` takes the buffer's size through it and writes
    // the size of the data back.
    uint32_t size = sizeof(disk->Identity);
    if (Failed(info->Identify(info, &disk->Identity, &size))) continue;
    disk->SizeUnknown = Sectors(disk->Identity) == 0 ? 1 : 0;
    auto* kept = static_cast<SataDiskData*>(AllocateBootServicesPool(sizeof(SataDiskData)));
    if (kept == nullptr) continue;
    *kept = *disk;
    disks[found++] = kept;
  }
  *count = found;
  *list = disks;
  return EFI_SUCCESS;
}

// Compares the port unless it is `SataUnusedSelector`, and the drive only then. The result points
// to the list's own record, not to a copy, so it lasts no longer than the list.
EFI_STATUS FindDisk(uint32_t count, SataDiskData** list, uint8_t bus, uint8_t device, uint8_t function, uint8_t port,
                    uint8_t drive, SataDiskData** disk) {
  if (list == nullptr || disk == nullptr) return EFI_INVALID_PARAMETER;
  for (uint32_t i = 0; i < count; ++i) {
    SataDiskData* candidate = list[i];
    if (candidate == nullptr || candidate->Bus != bus || candidate->Device != device ||
        candidate->Function != function) {
      continue;
    }
    const bool matches = port != SataUnusedSelector ? candidate->Port == port : candidate->Drive == drive;
    if (!matches) continue;
    *disk = candidate;
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

// Allocates the text anew; `Release` gives up ownership, so the buffer is the caller's.
EFI_STATUS GiveText(std::string_view text, CHAR8** out) {
  if (out == nullptr) return EFI_INVALID_PARAMETER;
  auto made = AsciiString::Copy(text);
  if (!made) return made.Status();
  *out = made->Release();
  return EFI_SUCCESS;
}

/// A new text of an identity field, without the blanks around it.
template <size_t Length>
EFI_STATUS GiveText(const AtaText<Length>& field, CHAR8** out) {
  char text[Length] = {};
  size_t length = 0;
  // `length` ends up just past the last character that is neither blank nor zero. "  AB12  " gives
  // a length of 6 and a start of 2, hence "AB12"; a field of blanks gives an empty text.
  for (size_t i = 0; i < Length; ++i) {
    text[i] = static_cast<char>(field[i]);
    if (text[i] != ' ' && text[i] != 0) length = i + 1;
  }
  size_t start = 0;
  while (start < length && text[start] == ' ') ++start;
  return GiveText(std::string_view(text + start, length - start), out);
}

EFI_STATUS GetModel(SataDiskData* disk, CHAR8** text) {
  if (disk == nullptr) return EFI_INVALID_PARAMETER;
  return GiveText(disk->Identity.Model, text);
}

EFI_STATUS GetSerialNumber(SataDiskData* disk, CHAR8** text) {
  if (disk == nullptr) return EFI_INVALID_PARAMETER;
  return GiveText(disk->Identity.SerialNumber, text);
}

EFI_STATUS GetSize(SataDiskData* disk, CHAR8** text) {
  if (disk == nullptr) return EFI_INVALID_PARAMETER;
  // Decimal units, rounded down: 3907029168 sectors are 2000398 MB, shown as "2000GB". Below 1000
  // MB the text stays in megabytes.
  const uint64_t megabytes = Sectors(disk->Identity) * 512 / 1000000;
  const auto made = megabytes >= 1000 ? Format("%ldGB", megabytes / 1000) : Format("%ldMB", megabytes);
  return made ? GiveText(*made, text) : made.Status();
}

EFI_STATUS GetUdmaMode(SataDiskData* disk, CHAR8** text) {
  if (disk == nullptr) return EFI_INVALID_PARAMETER;
  // The low seven bits are the supported modes; the upper byte, which tells the selected mode, is
  // masked off.
  const uint16_t modes = IdentifyWord(disk->Identity, UdmaModes) & 0x7F;
  int best = -1;
  // The last set bit wins, so 0x3F gives "5".
  for (int mode = 0; mode < 7; ++mode) {
    if ((modes >> mode & 1) != 0) best = mode;
  }
  const auto made = best < 0 ? Format("None") : Format("%d", best);
  return made ? GiveText(*made, text) : made.Status();
}

EFI_STATUS GetMaximumSpeed(SataDiskData* disk, CHAR8** text) {
  if (disk == nullptr) return EFI_INVALID_PARAMETER;
  const uint16_t sata = IdentifyWord(disk->Identity, SataCapabilities);
  // Tests the fastest rate first, as a disk also sets the bits of the slower ones: 0x0E gives
  // "6.0Gb/s". With neither bit set the answer is the lowest rate.
  return GiveText((sata & 0x08) != 0 ? "6.0Gb/s" : (sata & 0x04) != 0 ? "3.0Gb/s" : "1.5Gb/s", text);
}

EFI_STATUS GetSmartState(SataDiskData* disk, CHAR8** text) {
  if (disk == nullptr) return EFI_INVALID_PARAMETER;
  const bool supported = (IdentifyWord(disk->Identity, CommandSets) & SmartFeature) != 0;
  const bool enabled = (IdentifyWord(disk->Identity, CommandSetsEnabled) & SmartFeature) != 0;
  return GiveText(!supported ? "Not Supported" : enabled ? "Enabled" : "Disabled", text);
}

// Must outlive `StartSataDiskInfo`, since the installed protocol is this object itself.
constinit SataDiskInfoProtocol gSataDiskInfo = {.Collect = Collect,
                                                .FindDisk = FindDisk,
                                                .GetModel = GetModel,
                                                .GetSerialNumber = GetSerialNumber,
                                                .GetSize = GetSize,
                                                .GetUdmaMode = GetUdmaMode,
                                                .GetMaximumSpeed = GetMaximumSpeed,
                                                .GetSmartState = GetSmartState};

}  // namespace

// Looks at no disk yet: each `Collect` searches anew and so reflects the power and ports of that
// moment.
EFI_STATUS StartSataDiskInfo() { return InstallProtocol(gSataDiskInfo).Status(); }

}  // namespace foyer::reference
