// The firmware volume: the files that the build packs beside the driver, and a test's changes to them.
#pragma once

#include <list>

#include "platform/uefi/FirmwareVolume.h"
#include "platform/uefi/FirmwareVolume2.h"
#include "tests/firmware/Common.h"

namespace foyer::test {

/// The driver's own file.
extern const EFI_GUID DriverFileGuid;

struct VolumeSection {
  uint8_t Type = EFI_SECTION_RAW;
  /// A freeform section's data begins with its subtype GUID.
  Bytes Data;
};

struct VolumeFile {
  EFI_GUID Name;
  uint8_t Type = EFI_FV_FILETYPE_FREEFORM;
  std::vector<VolumeSection> Sections;
};

class Volume {
 public:
  /// Adds a file, or replaces the one of that name.
  void Put(VolumeFile file);
  /// A file of one raw section.
  void Put(const EFI_GUID& name, Bytes data);
  /// Adds or replaces one freeform section, and keeps the rest of the file.
  void PutFreeform(const EFI_GUID& name, const EFI_GUID& subtype, const Bytes& data);
  void Hide(const EFI_GUID& name);

  const VolumeFile* Find(const EFI_GUID& name) const;
  /// Empty when there is no such section.
  Bytes Section(const EFI_GUID& name, uint8_t type = EFI_SECTION_RAW, size_t instance = 0) const;
  /// The file of every ReadSection and ReadFile since power-on.
  std::vector<EFI_GUID> Reads;

  // For the other parts of the firmware.
  void PowerOn();
  EFI_HANDLE Handle() const { return handle_; }
  /// The platform's volume driver: a Firmware Volume 2 protocol on every handle that gets a block protocol, served
  /// from the volume's bytes as the block protocol reads them. Call it once the boot services are there.
  void ServeBlockVolumes();

 private:
  using Protocol = EFI_FIRMWARE_VOLUME2_PROTOCOL;

  /// A volume that another driver put in memory. The protocol comes first, so that its address finds the rest.
  struct BlockVolume {
    Protocol Protocol{};
    std::vector<VolumeFile> Files;
  };

  static Bytes ReadBlockVolume(EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL& blocks);
  static void BlockVolumeArrived(EFI_EVENT event, void* context);
  static EFI_STATUS ReadBlockVolumeSection(const Protocol* self, const EFI_GUID* name, uint8_t type, UINTN instance,
                                           void** buffer, UINTN* size, uint32_t* authentication);

  std::vector<const VolumeFile*> Files() const;
  EFI_STATUS ReadFile(const Protocol*, const EFI_GUID* name, void** buffer, UINTN* size, uint8_t* type,
                      uint32_t* attributes, uint32_t* authentication);
  EFI_STATUS ReadSection(const Protocol*, const EFI_GUID* name, uint8_t type, UINTN instance, void** buffer,
                         UINTN* size, uint32_t* authentication);
  EFI_STATUS GetNextFile(const Protocol*, void* key, uint8_t* type, EFI_GUID* name, uint32_t* attributes, UINTN* size);

  std::list<BlockVolume> blockVolumes_;
  void* blockRegistration_ = nullptr;
  std::vector<VolumeFile> added_;
  std::vector<EFI_GUID> hidden_;
  Protocol protocol_{};
  Bytes path_;
  EFI_HANDLE handle_ = nullptr;
};

}  // namespace foyer::test
