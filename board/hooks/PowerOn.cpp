#include "board/hooks/PowerOn.h"

#include <utility>

#include "assets/Pictures.h"
#include "board/hooks/BoardTokens.h"
#include "board/hooks/BootLogo.h"
#include "board/hooks/Pci.h"
#include "browser/data/Caches.h"
#include "core/boot/BootFlow.h"
#include "core/lib/ByteReader.h"
#include "core/lib/FirmwareFile.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Scope.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "core/post/PostImage.h"
#include "core/post/PostManager.h"
#include "platform/Hardware.h"
#include "platform/SetupForms.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/BoardIdentity.h"
#include "platform/protocols/BoardStatus.h"
#include "platform/protocols/RemoteManagement.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

constexpr CHAR16 PasswordBackupName[] = u"ORVVRBSetupBackup";
constexpr EFI_GUID RemoteSetupCheckedGuid = "F42F3752-012E-4812-99E6-49F943048454"_guid;

constexpr uint16_t BannerLength = 64;

/// The ports behind which graphics cards are counted.
constexpr hardware::PciFunction GraphicsRootPorts[] = {
    {0, 0x03, 0}, {0, 0x02, 0}, {0, 0x01, 0}, {0, 0x01, 1}, {0, 0x1C, 6}, {0, 0x1C, 7},
};
constexpr size_t MostGraphicsCards = 2;
/// Set when the board lets more cards than that run.
constexpr uint16_t GraphicsGuardPort = 0x538;
constexpr uint32_t GraphicsGuardOff = 1u << 8;

constexpr uint16_t NoDevice = 0xFFFF;
constexpr uint16_t PciToPciBridge = 0x0604;
constexpr uint8_t DisplayClass = 3;
constexpr uint16_t GraphicsVendors[] = {0x10DE, 0x1002};
/// A PCI Express switch of this vendor stands for a card with several processors.
constexpr uint16_t SwitchVendor = 0x10B5;

bool HasFlag(const BoardStatusRecord& status, BoardStatusFlag flag) {
  return (status.Flags & static_cast<uint16_t>(flag)) != 0;
}

/// A record shorter than the settings reads as if the missing bytes were zero. A longer one, left by another build or
/// a tool, begins with the passwords, and keeps the rest.
Result<Buffer> ReadWholeSettings(const CHAR16* name) {
  Buffer record = TRY(GetVariableAlloc(name, BrowserSettingsVariableGuid));
  if (record.size() < sizeof(BrowserSettings)) TRY(record.Resize(sizeof(BrowserSettings)));
  return record;
}

/// The browser's copy of its settings while it has one, else what is stored, else `stored`; with these passwords.
void StoreWithPasswords(ByteSpan stored, ByteSpan passwords) {
  Buffer current = GetCachedVariable(FixedVariable::BrowserSettings);
  if (current.size() < sizeof(BrowserSettings)) current = ReadVariableByIndex(FixedVariable::BrowserSettings);
  if (current.size() < sizeof(BrowserSettings)) current = Buffer::Copy(stored).ValueOr();
  if (current.size() < sizeof(BrowserSettings)) return;
  CopyBytes(current.Span().first(BrowserPasswordsSize), passwords.first(BrowserPasswordsSize));
  static_cast<void>(WriteVariableByIndex(FixedVariable::BrowserSettings, current));
  Wipe(current);
}

// The stored record is deleted only once its copy is safely written, so that a failed write loses no password.
void ClearPasswords() {
  auto stored = ReadWholeSettings(BrowserSettingsVariableName);
  if (!stored) return;
  const Finally wipe([&] { Wipe(*stored); });
  if (Failed(WriteVariable(PasswordBackupName, BrowserSettingsVariableGuid, PersistentRuntime, *stored))) return;
  static_cast<void>(DeleteVariable(BrowserSettingsVariableName, BrowserSettingsVariableGuid));
  constexpr uint8_t NoPasswords[BrowserPasswordsSize] = {};
  StoreWithPasswords(*stored, NoPasswords);
}

void RestorePasswordBackup() {
  auto backup = ReadWholeSettings(PasswordBackupName);
  if (!backup) return;
  const Finally wipe([&] { Wipe(*backup); });
  if (Failed(WriteVariable(BrowserSettingsVariableName, BrowserSettingsVariableGuid, PersistentRuntime, *backup))) {
    return;
  }
  static_cast<void>(DeleteVariable(PasswordBackupName, BrowserSettingsVariableGuid));
  StoreWithPasswords(*backup, *backup);
}

bool IsGraphicsDevice(const hardware::PciFunction& device) {
  const auto vendor = PciConfigRead16(device, 0x00);
  for (const uint16_t graphicsVendor : GraphicsVendors) {
    if (vendor == graphicsVendor) return true;
  }
  if (PciConfigRead8(device, 0x0B) == DisplayClass) return true;
  return PciConfigRead16(device, 0x0A) == PciToPciBridge && vendor == SwitchVendor;
}

size_t CountGraphicsCards() {
  size_t count = 0;
  for (const hardware::PciFunction& port : GraphicsRootPorts) {
    if (PciConfigRead16(port, 0x00) == NoDevice || PciConfigRead16(port, 0x0A) != PciToPciBridge) continue;
    count += IsGraphicsDevice({PciConfigRead8(port, 0x19), 0, 0}) ? 1 : 0;
  }
  return count;
}

void ShowString(Str name) {
  if (const String text = HiiGetString(name); !text.IsNull()) PostMgrShowPostMessage(text.CStr());
}

const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

constinit bool gPostBannerPending = true;
/// The power-on screen can be ready more than once in a boot; a second pass would back up the cleared passwords.
constinit bool gPasswordsChecked = false;
/// Remote management is asked once in a boot, and its answer marked once.
constinit bool gRemoteSetupChecked = false;

}  // namespace

bool PasswordClearHook() {
  if (std::exchange(gPasswordsChecked, true)) return false;
  auto* board = LocateProtocol<BoardStatusProtocol>();
  BoardStatusRecord* status = nullptr;
  if (board == nullptr || Failed(board->GetStatus(board, &status)) || status == nullptr) return false;
  FollowBoardStatus(*status);
  return false;
}

void FollowBoardStatus(const BoardStatusRecord& status) {
  if (HasFlag(status, BoardStatusFlag::LoadDefaults)) {
    static_cast<void>(DeleteVariable(SetupVariableName, SetupVariableGuid));
  }
  if (HasFlag(status, BoardStatusFlag::ClearPasswords)) {
    ClearPasswords();
  } else {
    RestorePasswordBackup();
  }
}

bool CheckGraphicsCardCount() {
  if (CountGraphicsCards() <= MostGraphicsCards) return false;
  if ((hardware::In<uint32_t>(GraphicsGuardPort) & GraphicsGuardOff) != 0) return false;

  RestoreStripBackground();
  const auto warning = ReadFirmwareSection(Picture::GraphicsCardWarning);
  if (!warning) return false;
  static_cast<void>(DrawImage(*warning, {ImageAlignment::Center}, ModeChange::Allowed));
  hardware::Halt();
}

bool ShowPostBanner() {
  if (!gPostBannerPending) return false;
  const auto* identity = LocateProtocol<BoardIdentityRecord>();
  if (identity == nullptr) return false;

  char16_t banner[BannerLength];
  UnicodeSPrint(banner, u"%a UEFI %a", TextOrEmpty(identity->ModelName), TextOrEmpty(identity->VersionText));
  PostMgrShowPostMessage(banner);

  if (ReadBoardToken(BoardToken::ClockNotSet) == 0 && ReadBoardToken(BoardToken::DefaultsLoaded) == 0) {
    ShowString(Str::PostSetupPrompt);
  }
  gPostBannerPending = false;
  return false;
}

bool RemoteSetupRequestHook() {
  if (gRemoteSetupChecked) return false;
  const auto* remote = LocateProtocol<RemoteManagementProtocol>();
  if (remote == nullptr) return false;
  gRemoteSetupChecked = true;
  if (RemoteAnswer(remote->SetupRequested)) gSetupRequested = true;
  static_cast<void>(InstallProtocol(RemoteSetupCheckedGuid, nullptr));
  return false;
}

}  // namespace foyer
