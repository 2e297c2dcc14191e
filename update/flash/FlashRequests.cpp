#include "update/flash/FlashRequests.h"

#include <cstring>

#include "board/identity/BoardIdentity.h"
#include "core/boot/BootMenu.h"
#include "core/lib/ByteReader.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/Hardware.h"
#include "strings/Tokens.h"
#include "ui/popups/Boxes.h"
#include "update/flash/ImageScan.h"
#include "update/flash/Rapidburn.h"
#include "update/flash/SpiFlash.h"

namespace foyer {
namespace {

using hardware::In;
using hardware::Out;

constexpr uint32_t RequestAttributes = PersistentRuntime;
constexpr const CHAR16* RequestVariable = u"KlmSBUtility";
constexpr const CHAR16* MeReflashVariable = u"MeReFlash";
constexpr const CHAR16* SelectedFileVariable = u"SelRomFile";
constexpr const CHAR16* WholeChipVariable = u"FlashEntireROM";
constexpr const CHAR16* BackupVariable = u"DualBiosStep";

/// A HOB list is walked no further than this, whatever its lengths say.
constexpr size_t LongestHobList = 64 * 1024 * 1024;

constexpr uint64_t FlashBase = 0xFF000000;
constexpr uint64_t FirmwareRegionBase = 0xFF200000;
constexpr size_t FirmwareRegionOffset = 0x200000;
constexpr UINTN WholeChipBlocks = 4096;
constexpr UINTN FirmwareRegionBlocks = 3584;
constexpr UINTN MeUpdateBlocks = 512;

constexpr uint16_t BootChipPort = 0x50C;
constexpr uint32_t BootChipIsA = 1u << 5;
constexpr uint16_t PciAddressPort = 0xCF8;
constexpr uint16_t PciDataPort = 0xCFC;
constexpr uint32_t MeStateAddress = 0x8000B042;
constexpr uint32_t MeStateBits = 0x000F0000;

constexpr uint16_t SuperIoIndex = 0x2E;
constexpr uint16_t SuperIoData = 0x2F;
constexpr uint8_t SuperIoEnter = 0x87;
constexpr uint8_t SuperIoLeave = 0xAA;
constexpr uint8_t LogicalDevice = 0x07;

// Each register access is a sequence of its own: enter, name the register, move the data, leave.
uint8_t ReadSio(uint8_t index) {
  Out<uint8_t>(SuperIoIndex, SuperIoEnter);
  Out<uint8_t>(SuperIoIndex, SuperIoEnter);
  Out<uint8_t>(SuperIoIndex, index);
  const auto value = In<uint8_t>(SuperIoData);
  Out<uint8_t>(SuperIoIndex, SuperIoLeave);
  return value;
}

void WriteSio(uint8_t index, uint8_t value) {
  Out<uint8_t>(SuperIoIndex, SuperIoEnter);
  Out<uint8_t>(SuperIoIndex, SuperIoEnter);
  Out<uint8_t>(SuperIoIndex, index);
  Out<uint8_t>(SuperIoData, value);
  Out<uint8_t>(SuperIoIndex, SuperIoLeave);
}

void SelectSioDevice(uint8_t device) { WriteSio(LogicalDevice, device); }
void SetSioBits(uint8_t index, uint8_t bits) { WriteSio(index, ReadSio(index) | bits); }
void ClearSioBits(uint8_t index, uint8_t bits) { WriteSio(index, ReadSio(index) & ~bits); }

bool BootedFromChipA() { return (In<uint32_t>(BootChipPort) & BootChipIsA) != 0; }

EFI_STATUS WriteByteVariable(const CHAR16* name, uint8_t value) {
  return WriteVariable(name, FlashUpdateVariableGuid, RequestAttributes, BytesOf(value));
}

std::optional<uint8_t> ReadByteVariable(const CHAR16* name) {
  const auto value = ReadVariable<uint8_t>(name, FlashUpdateVariableGuid);
  return value ? std::optional(*value) : std::nullopt;
}

void DeleteRequest(const CHAR16* name) { DeleteVariable(name, FlashUpdateVariableGuid); }

/// Deletes a request before the work it asks for. A request that stays in the store would be taken up again at the
/// next boot, so nothing is written unless it is gone.
bool RequestGone(const CHAR16* name) {
  const EFI_STATUS status = DeleteVariable(name, FlashUpdateVariableGuid);
  return Succeeded(status) || status == EFI_NOT_FOUND;
}

Result<String> ReadSelectedFile() {
  const Buffer stored = TRY(GetVariableAlloc(SelectedFileVariable, FlashUpdateVariableGuid));
  return FlashRequestPath(stored);
}

/// The image's last 16 MiB, for the raw writes of a file that carries more.
MutableByteSpan LastChipImage(MutableByteSpan rom) { return rom.size() > RomSize ? rom.last(RomSize) : rom; }

/// How a raw write came back: it never does when it succeeds, which resets the machine.
enum class RawWrite : bool { NoFlashAccess, Ended };

/// A raw write through the flash service, with the progress popup and input off. A failure is reported.
RawWrite WriteRawAndReset(const CHAR16* title, const void* source, UINTN blocks, uint64_t address, uint8_t progressKind,
                          const CHAR16* text = nullptr) {
  auto* access = LocateProtocol<FlashAccessProtocol>();
  if (access == nullptr || gBoardFlash == nullptr) return RawWrite::NoFlashAccess;
  EnterFullScreenMode();
  OpenProgressPopup(title, text, progressKind);
  DisableInputAndSmi();
  uint64_t zero = 0;
  if (Failed(gBoardFlash->WriteBlocks(access, source, blocks, address, &zero, blocks))) {
    ReportFlashFailure(title);
    return RawWrite::Ended;
  }
  EnableInputAndSmi();
  ColdResetSystem();
}

/// The service's check, shown on the full screen: the image to write, which the service may have replaced, or null. A
/// refused image deletes the request's variables.
uint8_t* PassesSecureCheck(MutableByteSpan rom, std::initializer_list<const CHAR16*> requests) {
  EnterFullScreenMode();
  void* image = rom.data();
  if (Succeeded(RapidburnSecureCheck(rom.size(), image))) return static_cast<uint8_t*>(image);
  for (const CHAR16* name : requests) DeleteRequest(name);
  return nullptr;
}

/// Takes two boots: the first only records that the second is to write the whole chip.
RawWrite FlashWholeChip(MutableByteSpan rom) {
  if (!ReadByteVariable(WholeChipVariable)) {
    // Without its mark the next boot would find the request as this one did, and reset again.
    if (Failed(WriteByteVariable(WholeChipVariable, 1))) {
      DeleteRequest(RequestVariable);
      return RawWrite::Ended;
    }
    ClearSioFlashBits();
    ColdResetSystem();
  }
  if (!LocateProtocol<FlashAccessProtocol>()) return RawWrite::NoFlashAccess;
  const uint8_t* checked = PassesSecureCheck(rom, {RequestVariable, WholeChipVariable});
  if (checked == nullptr || !RequestGone(RequestVariable) || !RequestGone(WholeChipVariable)) return RawWrite::Ended;
  const String title = HiiGetString(Str::RapidburnTitle);
  return WriteRawAndReset(title.CStr(), checked, WholeChipBlocks, FlashBase, 1);
}

RawWrite FlashBiosRegion(MutableByteSpan rom) {
  if (!LocateProtocol<FlashAccessProtocol>()) return RawWrite::NoFlashAccess;
  const uint8_t* checked = PassesSecureCheck(rom, {RequestVariable});
  if (checked == nullptr || !RequestGone(RequestVariable)) return RawWrite::Ended;
  const String title = HiiGetString(Str::RapidburnTitle);
  return WriteRawAndReset(title.CStr(), checked + FirmwareRegionOffset, FirmwareRegionBlocks, FirmwareRegionBase, 1);
}

/// What stays of the request once the management engine's part is handed on: nothing, or the rest of the record.
EFI_STATUS KeepRestOfRequest(FlashRequest& request) {
  if (request.Flags == std::to_underlying(FlashRequestFlag::ManagementEngine)) {
    return RequestGone(RequestVariable) ? EFI_SUCCESS : EFI_DEVICE_ERROR;
  }
  // The record as it was read, of its own size, with only the request for the management engine taken out.
  auto flags = static_cast<uint16_t>(request.Flags & ~std::to_underlying(FlashRequestFlag::ManagementEngine));
  std::memcpy(request.Record.data() + offsetof(FlashRequestHeader, RequestFlags), &flags, sizeof(flags));
  return WriteVariable(RequestVariable, FlashUpdateVariableGuid, RequestAttributes, request.Record);
}

/// Hands the management engine's part of the request on to the next boot, and resets. Returns, with every variable
/// of the request deleted, when the store does not take the hand-over: a request left as it was would reset the board
/// at every boot, and half of one could update the engine alone.
void RequestMeReflash(FlashRequest& request) {
  EFI_STATUS status = WriteByteVariable(MeReflashVariable, std::to_underlying(MeReflashStep::MeUpdate));
  if (Succeeded(status)) {
    status = WriteVariable(SelectedFileVariable, FlashUpdateVariableGuid, RequestAttributes,
                           ContentBytes(request.Path.View()));
  }
  if (Succeeded(status)) status = KeepRestOfRequest(request);
  if (Failed(status)) {
    DeleteRequest(MeReflashVariable);
    DeleteRequest(SelectedFileVariable);
    DeleteRequest(RequestVariable);
    return;
  }
  ClearSioFlashBits();
  ColdResetSystem();
}

/// "Twinvault UEFI (A->B)", or the other way, after the chip that the board started from.
String BackupTitle() {
  auto title = Format(HiiGetString(Str::TwinvaultTitle).View(), BootedFromChipA() ? u" (A->B)" : u" (B->A)");
  return title ? std::move(*title) : HiiGetString(Str::RapidburnTitle);
}

/// The whole chip that the controller reaches now, which is the boot chip until a backup chooses the other.
Result<Buffer> ReadBootChip() {
  Buffer copy = TRY(Buffer::Uninitialized(RomSize));
  if (gFlashPart == nullptr) IdentifyFlashPart(FlashBase);
  // A chip of another size, or one that stops answering, would leave garbage to be copied over the other chip.
  if (gFlashPart == nullptr || FlashPartSize() != RomSize) return EFI_DEVICE_ERROR;
  for (size_t done = 0, left = RomSize; left > 0;) {
    const size_t read = gFlashPart->Read(FlashBase + done, copy.data() + done, left);
    if (read == 0) return EFI_DEVICE_ERROR;
    done += read;
  }
  return copy;
}

/// The boot chip's firmware, to be copied to the other chip: read whole, and passing the flash service's check, by
/// which the board also judges its boot chip at power-on. The other chip may hold the board's only good firmware, so a
/// copy that is damaged, or that cannot be read or checked, is refused, and the refusal is shown.
Result<Buffer> ReadIntactBootChip(std::u16string_view title) {
  auto copy = ReadBootChip();
  if (!copy) {
    ShowMessageBoxText(title, HiiGetString(Str::BackupChipUnreadable), MessageBoxType::Ok);
    return copy.Status();
  }
  void* checked = copy->data();
  if (const EFI_STATUS status = CheckWithFlashService(copy->size(), checked); Failed(status)) {
    ShowMessageBoxText(title, HiiGetString(Str::BackupSourceDamaged), MessageBoxType::Ok);
    return status;
  }
  // What the service vouched for is what the other chip gets.
  if (checked != copy->data()) std::memcpy(copy->data(), checked, RomSize);
  return copy;
}

}  // namespace

Result<String> FlashRequestPath(ByteSpan characters) {
  String path = TRY(String::WithLength(characters.size() / sizeof(CHAR16)));
  std::memcpy(path.data(), characters.data(), path.size() * sizeof(CHAR16));
  path.EndAtNul();
  return path;
}

Result<FlashRequest> ParseFlashRequest(Buffer record) {
  ByteReader in(record);
  const auto header = TRY(in.Read<FlashRequestHeader>());
  if (in.Remaining() < sizeof(CHAR16)) return EFI_BAD_BUFFER_SIZE;
  FlashRequest request{.Flags = header.RequestFlags, .Path = TRY(FlashRequestPath(in.Rest()))};
  if (request.Path.empty()) return EFI_BAD_BUFFER_SIZE;
  request.Record = std::move(record);
  return request;
}

RecoveryBootInfo ParseHobList(ByteSpan hobs) {
  RecoveryBootInfo info;
  size_t at = 0;
  for (bool first = true; at + sizeof(EFI_HOB_GENERIC_HEADER) <= hobs.size(); first = false) {
    const auto header = ReadAt<EFI_HOB_GENERIC_HEADER>(hobs, at);
    if (!header || header->HobType == EFI_HOB_TYPE_END_OF_HOB_LIST || header->HobLength < sizeof(*header)) break;
    // The mode is the hand-off block's own, and one too short to hold it has none.
    constexpr size_t modeEnd = offsetof(EFI_HOB_HANDOFF_INFO_TABLE, BootMode) + sizeof(uint32_t);
    if (first && header->HobLength >= modeEnd) {
      const auto mode = ReadAt<uint32_t>(hobs, at + offsetof(EFI_HOB_HANDOFF_INFO_TABLE, BootMode));
      if (mode) info.BootMode = *mode;
    }
    if (header->HobType == EFI_HOB_TYPE_GUID_EXTENSION && header->HobLength >= sizeof(RecoveryImageHob)) {
      const auto hob = ReadAt<RecoveryImageHob>(hobs, at);
      if (hob && hob->Header.Name == RecoveryImageHob::Guid && info.Image == nullptr) {
        info.Image = reinterpret_cast<void*>(hob->ImageAddress);
      }
    }
    at += header->HobLength;
  }
  return info;
}

void RapidburnRecoveryHandler() {
  const auto* hobs = static_cast<const uint8_t*>(GetSystemConfigurationTable(EFI_HOB_LIST_GUID));
  // The platform's list has no size of its own: it ends at its end record.
  const RecoveryBootInfo boot = hobs != nullptr ? ParseHobList({hobs, LongestHobList}) : RecoveryBootInfo{};
  if (boot.BootMode != BOOT_IN_RECOVERY_MODE && boot.BootMode != BOOT_ON_FLASH_UPDATE) return;
  if (gBoardFlash == nullptr || boot.Image == nullptr) return;
  const String title = HiiGetString(Str::RecoveryTitle);
  EnterFullScreenMode();
  void* image = boot.Image;
  // The platform read this image from a recovery medium: it passes the same check as any other, and a write that fails
  // is reported rather than followed by a reset.
  if (Failed(RapidburnSecureCheck(RomSize, image))) return;
  gBoardFlash->ImageBuffer = image;
  gBoardFlash->ImageTitle = title.CStr();
  gBoardFlash->ImagePath = nullptr;
  gBoardFlash->RequestFlags = 0;
  DisableInputAndSmi();
  if (Failed(gBoardFlash->FlashImage())) return ReportFlashFailure(title);
  ColdResetSystem();
}

/// A request that ends without a write takes the whole-chip mark of its first boot with it, so that no later request
/// finds the mark and writes the chip before the reset that prepares it.
void EndRequest() {
  DeleteRequest(RequestVariable);
  DeleteRequest(WholeChipVariable);
}

void KlmSBUtilityHandler() {
  auto stored = GetVariableAlloc(RequestVariable, FlashUpdateVariableGuid);
  if (stored.Status() == EFI_NOT_FOUND) return;
  auto request = stored ? ParseFlashRequest(std::move(*stored)) : Result<FlashRequest>(stored.Status());
  if (!request || gBoardFlash == nullptr) return EndRequest();
  const ImageCheck check =
      request->Has(FlashRequestFlag::FirmwareRegionOnly) ? ImageCheck::FormOnly : ImageCheck::BoardIdentity;
  auto image = LoadImageFile(request->Path, nullptr, check);
  if (!image) return EndRequest();

  // A raw write returns when it was refused or failed, which ends the request, or when the board has no flash access,
  // which leaves the normal programming below.
  if (request->Has(FlashRequestFlag::WholeChip) && FlashWholeChip(LastChipImage(image->Rom)) == RawWrite::Ended) return;
  if (request->Has(FlashRequestFlag::ManagementEngine)) return RequestMeReflash(*request);
  if (request->Has(FlashRequestFlag::FirmwareRegionOnly) &&
      FlashBiosRegion(LastChipImage(image->Rom)) == RawWrite::Ended) {
    return;
  }
  uint8_t* checked = PassesSecureCheck(image->Rom, {RequestVariable, WholeChipVariable});
  if (checked == nullptr || !RequestGone(RequestVariable) || !RequestGone(WholeChipVariable)) return;

  const String title = HiiGetString(Str::RapidburnTitle);
  gBoardFlash->ImageBuffer = checked;
  gBoardFlash->ImageTitle = title.CStr();
  gBoardFlash->ImagePath = request->Path.CStr();
  gBoardFlash->RequestFlags = request->Flags;
  if (Failed(RapidburnProgramImage())) return ReportFlashFailure(title);
  if (!request->Has(FlashRequestFlag::NoSuccessMessage)) {
    CloseProgressPopup();
    ShowRapidburnMessage(Str::ProgrammingSuccess);
  }
  ColdResetSystem();
}

void MeReflashHandler() {
  if (ReadByteVariable(MeReflashVariable) != std::to_underlying(MeReflashStep::NormalUpdate)) return;
  const auto path = ReadSelectedFile();
  if (!path) return;
  // The request is done with once it is taken up: programmed, or refused.
  DeleteRequest(SelectedFileVariable);
  if (!RequestGone(MeReflashVariable)) return;
  EnterFullScreenMode();
  if (Succeeded(SetRequestedImage(*path))) RapidburnUpdateSelected(0);
  FreeImageCandidates();
  gBootMenuSelection = NoBootMenuSelection;
}

void MeUpdateHandler() {
  if (ReadByteVariable(MeReflashVariable) != std::to_underlying(MeReflashStep::MeUpdate)) return;
  const auto path = ReadSelectedFile();
  if (!path) return;
  DeleteRequest(SelectedFileVariable);
  if (!RequestGone(MeReflashVariable)) return;
  auto image = LoadImageFile(*path, nullptr, ImageCheck::BoardIdentity);
  const uint8_t* checked = image ? PassesSecureCheck(image->Rom, {}) : nullptr;
  if (checked == nullptr) return;
  const String title = HiiGetString(Str::MeUpdateTitle);
  const String warning = HiiGetString(Str::MePowerWarning);
  WriteRawAndReset(title.CStr(), checked, MeUpdateBlocks, FlashBase, 0, warning.CStr());
}

bool ManagementEngineWantsRebootPath() {
  Out<uint32_t>(PciAddressPort, MeStateAddress);
  return (In<uint32_t>(PciDataPort) & MeStateBits) != 0;
}

EFI_STATUS RequestImageUpdateAtNextBoot(std::u16string_view path) {
  EFI_STATUS status =
      WriteVariable(SelectedFileVariable, FlashUpdateVariableGuid, RequestAttributes, ContentBytes(path));
  if (!Failed(status)) status = WriteByteVariable(MeReflashVariable, std::to_underlying(MeReflashStep::NormalUpdate));
  if (Failed(status)) {
    DeleteRequest(SelectedFileVariable);
    DeleteRequest(MeReflashVariable);
  }
  return status;
}

EFI_STATUS DualImageBackupPrompt() {
  const String title = BackupTitle();
  // A backup that the boot chip's firmware cannot give is refused now, before the promise and the reset.
  auto copy = ReadIntactBootChip(title);
  if (!copy) return copy.Status();
  // The promise of a backup after the reset is made only once the next boot will find the request.
  if (const EFI_STATUS status = WriteByteVariable(BackupVariable, 1); Failed(status)) {
    ShowMessageBoxText(title, HiiGetString(Str::UpdateFailed), MessageBoxType::Ok);
    return status;
  }
  ShowMessageBoxText(title, HiiGetString(Str::DuplicatingAfterReboot), MessageBoxType::Ok);
  ClearSioFlashBits();
  ColdResetSystem();
}

void DualImageStepHandler() {
  // The request is gone before anything is read, so that neither a backup nor a refusal is repeated at every boot.
  if (ReadByteVariable(BackupVariable) != 1 || !RequestGone(BackupVariable)) return;
  auto* access = LocateProtocol<FlashAccessProtocol>();
  if (gBoardFlash == nullptr || access == nullptr) return;
  if (!ManagementEngineWantsRebootPath()) return;

  EnterFullScreenMode();
  const String title = BackupTitle();
  auto copy = ReadIntactBootChip(title);
  if (!copy) return;
  if (BootedFromChipA()) {
    SelectFlashChipForAToB();
  } else {
    SelectFlashChipForBToA();
  }
  const String warning = HiiGetString(Str::UpdatePowerWarning);
  OpenProgressPopup(title.CStr(), warning.CStr(), 0);
  DisableInputAndSmi();
  uint64_t zero = 0;
  if (Failed(gBoardFlash->WriteBlocks(access, copy->data(), WholeChipBlocks, FlashBase, &zero, WholeChipBlocks))) {
    ClearSioFlashBits();
    return ReportFlashFailure(title);
  }
  SelectSioDevice(9);
  SetSioBits(0x30, 0x02);
  SetSioBits(0xE4, 0x06);
  EnableInputAndSmi();
  CloseProgressPopup();
  ShowMessageBoxText(title, HiiGetString(Str::ProgrammingSuccess), MessageBoxType::Ok);
  SelectSioDevice(8);
  SetSioBits(0x30, 0x80);
  SetSioBits(0xF0, 0x02);
  ColdResetSystem();
}

void SelectFlashChipForAToB() {
  SelectSioDevice(0x0F);
  ClearSioBits(0xE2, 0x06);
  SelectSioDevice(9);
  SetSioBits(0x30, 0x02);
  ClearSioBits(0xE4, 0x06);
  SetSioBits(0xE5, 0x04);
  ClearSioBits(0xE5, 0x02);
}

void SelectFlashChipForBToA() {
  SelectSioDevice(0x0F);
  ClearSioBits(0xE2, 0x06);
  SelectSioDevice(9);
  SetSioBits(0x30, 0x02);
  ClearSioBits(0xE4, 0x06);
  SetSioBits(0xE5, 0x02);
  ClearSioBits(0xE5, 0x04);
}

void ClearSioFlashBits() {
  SelectSioDevice(8);
  SetSioBits(0x30, 0x80);
  ClearSioBits(0xF0, 0x02);
  ClearSioBits(0xF1, 0x02);
}

}  // namespace foyer
