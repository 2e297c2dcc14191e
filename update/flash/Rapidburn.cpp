#include "update/flash/Rapidburn.h"

#include <algorithm>

#include "board/identity/BoardIdentity.h"
#include "browser/security/Passwords.h"
#include "core/Mouse.h"
#include "core/boot/BootMenu.h"
#include "core/lib/ByteReader.h"
#include "core/lib/Event.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/post/PostImage.h"
#include "core/post/PostStatus.h"
#include "core/post/TextScreen.h"
#include "graphics/screen/Screen.h"
#include "platform/Hardware.h"
#include "platform/uefi/FirmwareVolume2.h"
#include "platform/uefi/SimpleTextInput.h"
#include "strings/Tokens.h"
#include "ui/GraphicsSession.h"
#include "ui/application/Application.h"
#include "ui/popups/Boxes.h"
#include "update/flash/FlashRequests.h"
#include "update/flash/ImageScan.h"
#include "update/flash/MemoryFvb.h"

namespace foyer {

constinit BoardFlashProtocol* gBoardFlash = nullptr;

namespace {

using hardware::In;
using hardware::Out;

constexpr int ProgrammingAttempts = 3;
constexpr uint16_t ResetPort = 0xCF9;
constexpr uint8_t ColdReset = 0x0E;
constexpr uint16_t KeyboardData = 0x60;
constexpr uint16_t KeyboardCommand = 0x64;
constexpr uint8_t KeyboardOff = 0xAD;
constexpr uint8_t KeyboardOn = 0xAE;
constexpr uint16_t InterruptMask = 0x21;
constexpr uint8_t KeyboardInterrupt = 0x02;
/// Offsets in the power-management block: status, enables, and the byte of the SMI enables with legacy USB.
constexpr uint16_t PmStatus = 0x00;
constexpr uint16_t PmEnable = 0x02;
constexpr uint16_t SmiEnableLegacyUsb = 0x32;
constexpr uint8_t LegacyUsbSmi = 0x02;
constexpr uint16_t GlobalAndPowerButton = 0x0120;

constinit void* gProgressBox = nullptr;
/// Between `DisableInputAndSmi` and `EnableInputAndSmi`.
constinit bool gInputOff = false;
/// While a `ProgressRedrawTimer` lives.
constinit EFI_EVENT gRedrawTimer = nullptr;

uint16_t PmPort(uint16_t offset) { return static_cast<uint16_t>(gBoardSettings.AcpiIoBase + offset); }

bool HasLegacyKeyboard() { return In<uint8_t>(KeyboardData) != 0xFF; }

void SetLegacyUsbSmi(bool on) {
  const auto value = In<uint8_t>(PmPort(SmiEnableLegacyUsb));
  Out<uint8_t>(PmPort(SmiEnableLegacyUsb), on ? value | LegacyUsbSmi : value & ~LegacyUsbSmi);
}

void SetKeyboard(bool on) {
  if (!HasLegacyKeyboard()) return;
  Out<uint8_t>(KeyboardCommand, on ? KeyboardOn : KeyboardOff);
  const auto mask = In<uint8_t>(InterruptMask);
  Out<uint8_t>(InterruptMask, on ? mask & ~KeyboardInterrupt : mask | KeyboardInterrupt);
}

/// For a message in the middle of programming, while input is off: the keyboard on for it, and off again after.
template <typename Show>
auto WithKeyboard(Show show) {
  if (!gInputOff) return show();
  SetLegacyUsbSmi(true);
  SetKeyboard(true);
  const auto answer = show();
  SetLegacyUsbSmi(false);
  SetKeyboard(false);
  return answer;
}

void AskWithKeyboard(Str message) {
  WithKeyboard([message] {
    ShowRapidburnMessage(message);
    return true;
  });
}

/// The service's message ends whatever progress it showed, as each of ours does, and may come while it programs.
EFI_STATUS MessageBoxSlot(const CHAR16* title, const CHAR16* text, uint8_t type, uint8_t* result) {
  CloseProgressPopup();
  const uint8_t answer = WithKeyboard([&] {
    return ShowMessageBoxText(title != nullptr ? title : u"", text != nullptr ? text : u"",
                              static_cast<MessageBoxType>(type));
  });
  if (result != nullptr) *result = answer;
  return answer == NoButton ? EFI_DEVICE_ERROR : EFI_SUCCESS;
}

/// Runs at TPL_NOTIFY: the compositor's guard keeps it from drawing while the flow draws or changes layers.
CHAR16* GetStringUnlessNone(EFI_HII_HANDLE hii, EFI_STRING_ID token) {
  if (token == 0xFFFF) return nullptr;
  return HiiGetString(hii, token).Release();
}

EFI_STATUS RunUtilitySlot(uint8_t argument) { return RapidburnRun(argument); }

/// The flasher that the new image carries, loaded from the firmware volume inside it; null when it has none.
EFI_HANDLE LoadImageFlasher(MutableByteSpan rom) {
  if (rom.size() <= FlasherVolumeOffset) return nullptr;
  // The volume stays installed for the rest of the boot, which goes on after a failed programming that frees the
  // image: the volume driver reads it from a copy that lives as long.
  const ByteSpan region = rom.subspan(FlasherVolumeOffset);
  const auto header = ReadAt<EFI_FIRMWARE_VOLUME_HEADER>(region);
  if (!header) return nullptr;
  auto copy = Buffer::Copy(region.first(std::min<uint64_t>(header->FvLength, region.size())));
  if (!copy) return nullptr;
  const auto volume = InstallMemoryFvb(*copy);
  if (!volume) return nullptr;
  static_cast<void>(copy->Release());
  auto* files = HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(*volume);
  if (files == nullptr) return nullptr;
  void* section = nullptr;
  UINTN size = 0;
  uint32_t authentication = 0;
  if (Failed(
          files->ReadSection(files, &FlasherModuleFileGuid, EFI_SECTION_PE32, 0, &section, &size, &authentication))) {
    return nullptr;
  }
  const Buffer flasher = Buffer::Adopt(static_cast<uint8_t*>(section), size);
  EFI_HANDLE image = nullptr;
  if (Failed(gBootServices->LoadImage(false, gBoardFlash->ProviderImageHandle, nullptr, flasher.data(), flasher.size(),
                                      &image))) {
    return nullptr;
  }
  return image;
}

/// Whether the new image's own flasher may do the work: it is not older than the running firmware, and may be
/// installed over it.
bool MayStartFlasher(ByteSpan rom) {
  const uint32_t running = GetRunningFirmwareVersion();
  const auto versions = FindFirmwareIdInImage(rom);
  return versions && running >= versions->Minimum && (versions->Version & VersionMask) >= running;
}

}  // namespace

void ShowRapidburnMessage(std::u16string_view message) {
  ShowMessageBoxText(HiiGetString(Str::RapidburnTitle), message, MessageBoxType::Ok);
}

void ShowRapidburnMessage(Str message) { ShowRapidburnMessage(HiiGetString(message).View()); }

void ReportFlashFailure(std::u16string_view title) {
  CloseProgressPopup();
  EnableInputAndSmi();
  ShowMessageBoxText(title, HiiGetString(Str::UpdateFailed), MessageBoxType::Ok);
}

void RapidburnRegister() {
  gBoardFlash = LocateProtocol<BoardFlashProtocol>();
  if (gBoardFlash == nullptr) return;
  gBoardFlash->MessageBox = MessageBoxSlot;
  gBoardFlash->RunUtility = RunUtilitySlot;
  gBoardFlash->OpenProgress = OpenProgressPopup;
  gBoardFlash->SetProgress = SetProgressPercent;
  gBoardFlash->GetString = GetStringUnlessNone;
  gBoardFlash->BackupPrompt = DualImageBackupPrompt;

  const ApplicationTpl application;
  RapidburnRecoveryHandler();
  KlmSBUtilityHandler();
  DualImageStepHandler();
  MeReflashHandler();
  MeUpdateHandler();
}

BootFlowHandler GetRapidburnHotKeyHandler(const HotKey& key) {
  return key.ScanCode == SCAN_F6 ? RapidburnHotKeyEntry : nullptr;
}

EFI_STATUS RapidburnHotKeyEntry() {
  gPostStatus = PostStatus::BootMenu;
  CheckBootPassword(true);
  EnterFullScreenMode();
  RapidburnRun(0);
  StopGraphicsScreen();
  // The list's answer is no choice of the boot menu's.
  gBootMenuSelection = NoBootMenuSelection;
  return EFI_SUCCESS;
}

void EnterFullScreenMode() {
  ResizeTextScreen(FullTextScreen);
  StopImageAnimations();
  static_cast<void>(StartGraphicsScreen());
}

EFI_STATUS RapidburnRun(uint8_t argument) {
  while (true) {
    gRescanRequested = false;
    const EFI_STATUS status = RapidburnScanImages();
    if (status == EFI_NO_MEDIA) ShowRapidburnMessage(Str::NoSupportedDevice);
    if (status == EFI_NOT_FOUND) ShowRapidburnMessage(Str::NoImageFile);
    if (!gRescanRequested) break;
    FreeImageCandidates();
  }
  RapidburnUpdateSelected(argument);
  gBootMenuSelection = NoBootMenuSelection;
  return EFI_SUCCESS;
}

void RapidburnUpdateSelected(uint8_t) {
  const String title = HiiGetString(Str::RapidburnTitle);
  const ImageCandidate* chosen = SelectedImageCandidate();
  if (gSetupRequested || chosen == nullptr || gBoardFlash == nullptr) return;
  auto image = LoadImageFile(chosen->Path, chosen->Volume, ImageCheck::BoardIdentity);
  if (!image) return;

  if (!PassesVersionGate(image->Rom)) return;
  void* rom = image->Rom.data();
  if (Failed(RapidburnSecureCheck(image->Rom.size(), rom))) return;

  gBoardFlash->ImageBuffer = rom;
  gBoardFlash->ImageTitle = title.CStr();
  gBoardFlash->ImagePath = chosen->Path.CStr();
  gBoardFlash->RequestFlags = 0;
  if (Failed(RapidburnProgramImage())) return ReportFlashFailure(title);
  MouseInit();
  MouseRestore(&gGraphicsScreen.Pointer);
  CloseProgressPopup();
  ShowRapidburnMessage(Str::ProgrammingSuccess);
  ColdResetSystem();
}

bool PassesVersionGate(ByteSpan rom) {
  if (ValidateFirmwareImage(rom, VersionGate::Closed)) return true;
  if (const auto versions = FindFirmwareIdInImage(IdentitySearchBase(rom))) {
    const uint32_t running = GetRunningFirmwareVersion();
    const auto message =
        Format(HiiGetString(Str::ImageVersionTooOld).View(), (running >> 16) & 0xFF, (running >> 8) & 0xFF,
               (versions->Minimum >> 16) & 0xFF, (versions->Minimum >> 8) & 0xFF);
    if (message) ShowRapidburnMessage(message->View());
  }
  return false;
}

EFI_STATUS CheckWithFlashService(size_t size, void*& image) {
  if (image == nullptr || gBoardFlash == nullptr) return EFI_PROTOCOL_ERROR;
  // Every image is checked: whatever passes here is programmed, perhaps by a flasher that the image itself carries.
  uint64_t scratch = 0;
  return size < RomSize ? EFI_BAD_BUFFER_SIZE : gBoardFlash->VerifyImage(&image, &scratch);
}

EFI_STATUS RapidburnSecureCheck(size_t size, void*& image) {
  if (image == nullptr || gBoardFlash == nullptr) return EFI_PROTOCOL_ERROR;
  const EFI_STATUS status = CheckWithFlashService(size, image);
  if (Failed(status)) ShowRapidburnMessage(Str::SecureCheckFailed);
  return status;
}

EFI_STATUS RapidburnProgramImage() {
  if (gBoardFlash == nullptr || gBoardFlash->ImageBuffer == nullptr) return EFI_PROTOCOL_ERROR;
  const MutableByteSpan rom(static_cast<uint8_t*>(gBoardFlash->ImageBuffer), RomSize);
  EFI_HANDLE flasher = LoadImageFlasher(rom);
  bool startFlasher = flasher != nullptr && MayStartFlasher(rom);

  // Input is off while the chip is written, and on again for whatever is asked next.
  DisableInputAndSmi();
  EFI_STATUS status = EFI_DEVICE_ERROR;
  for (int attempt = 0; attempt < ProgrammingAttempts && Failed(status); ++attempt) {
    if (startFlasher) {
      status = gBootServices->StartImage(std::exchange(flasher, nullptr), nullptr, nullptr);
      startFlasher = false;
      if (Succeeded(status)) break;
    }
    status = gBoardFlash->FlashImage();
    if (Succeeded(status)) break;
    CloseProgressPopup();
    AskWithKeyboard(Str::VerifyErrorRetry);
  }
  if (flasher != nullptr) gBootServices->UnloadImage(flasher);
  EnableInputAndSmi();
  return Succeeded(status) ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

ProgressRedrawTimer::ProgressRedrawTimer() { StartPageClock(gRedrawTimer); }

ProgressRedrawTimer::~ProgressRedrawTimer() { StopPageClock(gRedrawTimer); }

EFI_STATUS OpenProgressPopup(const CHAR16* title, const CHAR16* text, uint8_t kind) {
  String message;
  if (text == nullptr) {
    message = HiiGetString(kind == 2   ? Str::NofailProcessing
                           : kind == 3 ? Str::MePowerWarning
                                       : Str::UpdatePowerWarning);
    text = message.CStr();
  }
  CloseProgressPopup();
  const EFI_STATUS status = ShowProgressBox(ProgressCommand::Open, title, text, nullptr, 0, &gProgressBox, nullptr);
  CatchUpPageClock(gRedrawTimer);
  return status;
}

EFI_STATUS SetProgressPercent(UINTN percent) {
  if (gProgressBox == nullptr) return EFI_NOT_READY;
  return RedrawProgressBox(gProgressBox, nullptr, nullptr, percent);
}

EFI_STATUS CloseProgressPopup() {
  if (gProgressBox == nullptr) return EFI_SUCCESS;
  return ShowProgressBox(ProgressCommand::Close, nullptr, nullptr, nullptr, 0, &gProgressBox, nullptr);
}

void ColdResetSystem() {
  Out<uint8_t>(ResetPort, ColdReset);
  gRuntimeServices->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  while (true) hardware::Halt();
}

void DisableInputAndSmi() {
  gInputOff = true;
  SetLegacyUsbSmi(false);
  Out<uint16_t>(PmPort(PmEnable), In<uint16_t>(PmPort(PmEnable)) & ~GlobalAndPowerButton);
  Out<uint16_t>(PmPort(PmStatus), In<uint16_t>(PmPort(PmStatus)));
  SetKeyboard(false);
}

void EnableInputAndSmi() {
  gInputOff = false;
  SetLegacyUsbSmi(true);
  Out<uint16_t>(PmPort(PmStatus), In<uint16_t>(PmPort(PmStatus)));
  Out<uint16_t>(PmPort(PmEnable), GlobalAndPowerButton);
  SetKeyboard(true);
}

}  // namespace foyer
