// The board's SATA disk collector: what each disk on a SATA controller says about itself, and where it sits. A disk
// behind the board's power switch is there only while the switch feeds it.
#include "core/lib/DevicePath.h"
#include "core/lib/Services.h"
#include "platform/protocols/SataDiskInfo.h"
#include "platform/uefi/AtaIdentify.h"
#include "platform/uefi/DiskInfo.h"
#include "reference/board/chips/SataPower.h"
#include "reference/board/services/BoardServices.h"

/// The collector's record of one disk.
struct SataDiskData {
  uint8_t Bus;
  uint8_t Device;
  uint8_t Function;
  /// The AHCI port, or the IDE channel times 16 plus the drive; the other is `SataUnusedSelector`.
  uint8_t Port;
  uint8_t Drive;
  AtaIdentifyData Identity;
};

namespace foyer::reference {
namespace {

constexpr uint8_t ChipsetSataDevice = 0x1F;
constexpr uint8_t ChipsetSataFunction = 2;

/// Where the disk sits, from its device path: the controller right below the root bridge, then its port.
Result<SataDiskData> Locate(EFI_HANDLE handle) {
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
      disk.Drive = static_cast<uint8_t>(ide->PrimarySecondary * 16 + ide->SlaveMaster);
      onController = true;
    }
  }
  if (!onController || controllers != 1) return EFI_NOT_FOUND;
  return disk;
}

bool HasPower(const SataDiskData& disk) {
  const bool onSwitchedController = disk.Bus == 0 && disk.Device == ChipsetSataDevice &&
                                    disk.Function == ChipsetSataFunction && disk.Port != SataUnusedSelector;
  return !onSwitchedController || SataPortPowered(disk.Port);
}

EFI_STATUS Collect(uint32_t* count, SataDiskData*** list) {
  if (count == nullptr || list == nullptr) return EFI_INVALID_PARAMETER;
  const auto handles = TRY(LocateHandles(EFI_DISK_INFO_PROTOCOL::Guid));
  auto** disks = static_cast<SataDiskData**>(AllocateZeroPool(sizeof(SataDiskData*) * (handles.size() + 1)));
  if (disks == nullptr) return EFI_OUT_OF_RESOURCES;
  uint32_t found = 0;
  for (const EFI_HANDLE handle : handles) {
    auto disk = Locate(handle);
    auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(handle);
    if (!disk || info == nullptr || !HasPower(*disk)) continue;
    uint32_t size = sizeof(disk->Identity);
    if (Failed(info->Identify(info, &disk->Identity, &size))) continue;
    auto* kept = static_cast<SataDiskData*>(AllocateBootServicesPool(sizeof(SataDiskData)));
    if (kept == nullptr) continue;
    *kept = *disk;
    disks[found++] = kept;
  }
  *count = found;
  *list = disks;
  return EFI_SUCCESS;
}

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

/// A new text of an identity field, without the padding.
template <size_t Length>
EFI_STATUS GiveText(const AtaText<Length>& field, CHAR8** text) {
  size_t length = Length;
  while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == 0)) --length;
  auto* copy = static_cast<CHAR8*>(AllocateZeroPool(length + 1));
  if (copy == nullptr) return EFI_OUT_OF_RESOURCES;
  for (size_t i = 0; i < length; ++i) copy[i] = field[i];
  *text = copy;
  return EFI_SUCCESS;
}

EFI_STATUS GetModel(SataDiskData* disk, CHAR8** text) {
  if (disk == nullptr || text == nullptr) return EFI_INVALID_PARAMETER;
  return GiveText(disk->Identity.Model, text);
}

EFI_STATUS GetSerialNumber(SataDiskData* disk, CHAR8** text) {
  if (disk == nullptr || text == nullptr) return EFI_INVALID_PARAMETER;
  return GiveText(disk->Identity.SerialNumber, text);
}

EFI_STATUS NoText(SataDiskData*, CHAR8**) { return EFI_UNSUPPORTED; }

constinit SataDiskInfoProtocol gSataDiskInfo = {.Collect = Collect,
                                                .FindDisk = FindDisk,
                                                .GetModel = GetModel,
                                                .GetSerialNumber = GetSerialNumber,
                                                .GetSize = NoText,
                                                .GetUdmaMode = NoText,
                                                .GetMaximumSpeed = NoText,
                                                .GetSmartState = NoText};

}  // namespace

EFI_STATUS StartSataDiskInfo() { return InstallProtocol(gSataDiskInfo).Status(); }

}  // namespace foyer::reference
