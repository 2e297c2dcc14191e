#include "board/hooks/Handoff.h"

#include "board/hooks/BoardTokens.h"
#include "core/boot/BootFlow.h"
#include "core/lib/ByteReader.h"
#include "core/lib/Event.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/BootFailure.h"
#include "platform/protocols/PostManager.h"
#include "platform/protocols/RemoteManagement.h"
#include "platform/uefi/AtaIdentify.h"
#include "platform/uefi/DiskInfo.h"
#include "platform/uefi/SimpleTextInput.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

constexpr uint16_t BootManagerRequested = 0xFFFF;

/// A drive of exactly this size is taken for one that must not be held at a prompt.
constexpr uint64_t QuietDriveBytes = 32ull << 20;
constexpr uint32_t SectorBytes = 512;

constexpr uint8_t CountdownSeconds = 10;
constexpr uint16_t CountdownLineLength = 64;

/// The fields of `Setup` that are compared with their stock values: while they all hold them, the board has not been
/// tuned, and a failed boot is not blamed on the settings.
struct StockField {
  size_t Offset;
  uint8_t Width;
  uint8_t Value;
};
constexpr StockField StockFields[] = {
    {142, 1, 0}, {143, 1, 2}, {144, 1, 0}, {145, 1, 0}, {146, 1, 0}, {147, 1, 0}, {148, 1, 0}, {149, 2, 0}, {151, 1, 0},
    {152, 1, 0}, {153, 1, 0}, {154, 1, 0}, {155, 1, 0}, {156, 1, 0}, {157, 1, 0}, {158, 1, 0}, {159, 2, 0}, {161, 1, 0},
    {162, 1, 0}, {163, 1, 0}, {164, 1, 0}, {165, 1, 0}, {166, 1, 0}, {167, 1, 0}, {168, 1, 0}, {169, 1, 0}, {170, 1, 0},
    {171, 1, 0}, {172, 1, 0}, {173, 1, 0}, {174, 1, 2}, {179, 2, 0}, {181, 1, 2}, {186, 2, 0}, {197, 2, 0}, {199, 1, 0},
    {219, 1, 0}, {220, 1, 0}, {225, 1, 0}, {247, 2, 0}, {249, 1, 0}, {254, 2, 0}, {256, 2, 0}, {258, 2, 0}, {260, 2, 0},
    {262, 2, 0}, {264, 2, 0}, {266, 1, 2}, {268, 1, 4},
};

/// The words of an ATA identity that give the drive's size.
enum IdentifyWord : size_t {
  GeneralConfiguration = 0,
  Sectors28 = 60,
  CommandSets = 83,
  Sectors48 = 100,
  SectorSizeInfo = 106,
  LogicalSectorSize = 117,
};
constexpr uint16_t NotAtaDevice = 1u << 15;
constexpr uint16_t Supports48BitAddress = 1u << 10;

Result<uint16_t> Word(ByteSpan identity, size_t word) { return ReadAt<uint16_t>(identity, word * 2); }

Result<uint64_t> DriveBytes(ByteSpan identity) {
  if ((TRY(Word(identity, GeneralConfiguration)) & NotAtaDevice) != 0) return EFI_UNSUPPORTED;
  if ((TRY(Word(identity, CommandSets)) & Supports48BitAddress) == 0) {
    return uint64_t{TRY(ReadAt<uint32_t>(identity, Sectors28 * 2))} * SectorBytes;
  }
  const uint64_t sectors = TRY(ReadAt<uint64_t>(identity, Sectors48 * 2));
  uint32_t sectorBytes = SectorBytes;
  const uint16_t info = TRY(Word(identity, SectorSizeInfo));
  if ((info & 0xD000) == 0x5000) {
    sectorBytes = static_cast<uint32_t>(TRY(ReadAt<uint32_t>(identity, LogicalSectorSize * 2)) * 2);
  }
  return sectors * sectorBytes;
}

bool FindDiskOf32MiB() {
  for (const EFI_HANDLE handle : LocateHandles(EFI_DISK_INFO_PROTOCOL::Guid).ValueOr()) {
    auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(handle);
    AtaIdentifyData identity;
    uint32_t size = sizeof(identity);
    if (info == nullptr || Failed(info->Identify(info, &identity, &size))) continue;
    if (DriveBytes(BytesOf(identity)).ValueOr() == QuietDriveBytes) return true;
  }
  return false;
}

bool IsStockSetup(const SetupVariable& setup) {
  const ByteSpan bytes = BytesOf(setup);
  for (const StockField& field : StockFields) {
    const uint16_t value = field.Width == 2 ? ReadAt<uint16_t>(bytes, field.Offset).ValueOr()
                                            : ReadAt<uint8_t>(bytes, field.Offset).ValueOr();
    if (value != field.Value) return false;
  }
  return true;
}

void ShowString(const PostManagerProtocol& post, Str name) {
  if (const String text = HiiGetString(name); !text.IsNull()) post.ShowPostMessage(text.CStr());
}

void WriteToken(BoardToken token, uint8_t value) {
  if (auto* tokens = LocateProtocol<BoardTokenProtocol>()) tokens->Write(tokens, token, value);
}

uint16_t ReadKey() {
  EFI_INPUT_KEY key = {};
  while (Failed(gSystemTable->ConIn->ReadKeyStroke(gSystemTable->ConIn, &key))) {
    UINTN index = 0;
    gBootServices->WaitForEvent(1, &gSystemTable->ConIn->WaitForKey, &index);
  }
  return key.ScanCode;
}

void WaitForContinueOrSetup() {
  if (gSystemTable->ConIn == nullptr) return;
  for (;;) {
    const uint16_t scan = ReadKey();
    if (scan == SCAN_F1) return;
    if (scan == SCAN_F2 || scan == SCAN_DELETE) {
      gSetupRequested = true;
      return;
    }
  }
}

bool NetworkAddressIsValid() {
  unsigned sum = 1;
  for (UINTN i = 0; i < 6; ++i) {
    sum += ReadBoardToken(
        static_cast<BoardToken>(static_cast<UINTN>(BoardToken::NetworkAddress0) + i * NetworkAddressTokenStep));
  }
  const unsigned check =
      ReadBoardToken(BoardToken::NetworkAddressCheckHigh) << 8 | ReadBoardToken(BoardToken::NetworkAddressCheckLow);
  return (sum & 0xFFFF) == check;
}

constinit PostManagerProtocol* gPostManager = nullptr;

void BootFailureCountdownTick(EFI_EVENT, void* context) {
  auto& seconds = *static_cast<volatile uint8_t*>(context);
  if (seconds != 0) seconds = seconds - 1;
  if (gPostManager == nullptr) return;
  if (seconds != 0) {
    const String format = HiiGetString(Str::BootFailureCountdown);
    char16_t line[CountdownLineLength];
    UnicodeSPrint(line, format.View(), unsigned{seconds});
    gPostManager->ShowPostMessageEx(line, PostMessageMode::NoLineFeed);
  } else {
    ShowString(*gPostManager, Str::BootFailureCountdownEnd);
  }
}

}  // namespace

void ShowPostErrorsAndWait() {
  if (LocateProtocol<BoardTokenProtocol>() == nullptr || FindDiskOf32MiB()) return;
  const auto* post = LocateProtocol<PostManagerProtocol>();
  if (post == nullptr) return;
  constexpr CHAR16 BlankLine[] = u" ";

  const bool clockNotSet = ReadBoardToken(BoardToken::ClockNotSet) == ClockNotSetMark;
  const bool defaultsLoaded = !clockNotSet && ReadBoardToken(BoardToken::DefaultsLoaded) == DefaultsLoadedMark;
  if (clockNotSet || defaultsLoaded) {
    post->SwitchToTextPost();
    post->ShowPostMessage(BlankLine);
    ShowString(*post, clockNotSet ? Str::ClockNotSet : Str::DefaultsLoadedNotice);
    ShowString(*post, Str::PostErrorPrompt);
    WaitForContinueOrSetup();
    WriteToken(BoardToken::ClockNotSet, 0);
    WriteToken(BoardToken::DefaultsLoaded, 0);
  }
  if (!NetworkAddressIsValid()) {
    post->SwitchToTextPost();
    post->ShowPostMessage(BlankLine);
    ShowString(*post, Str::InvalidNetworkAddress);
    ShowString(*post, Str::PostErrorPrompt);
    WaitForContinueOrSetup();
  }
  post->ShowPostMessage(BlankLine);
}

void SetBootManagerVariableHook() {
  const auto* remote = LocateProtocol<RemoteManagementProtocol>();
  if (remote == nullptr || !RemoteAnswer(remote->BootManagerRequested)) return;
  static_cast<void>(
      WriteVariable(u"BootManager", BootManagerVariableGuid, VolatileBoot, BytesOf(BootManagerRequested)));
}

void ShowBootFailureCountdown() {
  auto* failures = LocateProtocol<BootFailureRecord>();
  if (failures == nullptr) return;
  const auto setup = ReadVariable<SetupVariable>(SetupVariableName, SetupVariableGuid);
  if (!setup || IsStockSetup(*setup)) return;

  failures->NoticePending = 0;
  if ((failures->FailedRecently == 0 && failures->FailedBefore == 0) || failures->FailedRepeatedly == 0) return;
  gPostManager = LocateProtocol<PostManagerProtocol>();
  if (gPostManager == nullptr) return;
  gPostManager->SwitchToTextPost();
  ShowString(*gPostManager, Str::BootFailureNotice);
  if (const String line = HiiGetString(Str::BootFailureCountdownStart); !line.IsNull()) {
    gPostManager->ShowPostMessageEx(line.CStr(), PostMessageMode::NoLineFeed);
  }

  volatile uint8_t seconds = CountdownSeconds;
  const auto timer =
      CreateTimerEvent(BootFailureCountdownTick, const_cast<uint8_t*>(&seconds), TimerPeriodic, Seconds(1), TPL_NOTIFY);
  if (!timer || gSystemTable->ConIn == nullptr) return;
  while (seconds != 0) {
    EFI_INPUT_KEY key = {};
    if (Failed(gSystemTable->ConIn->ReadKeyStroke(gSystemTable->ConIn, &key))) continue;
    if (key.ScanCode == SCAN_F2 || key.ScanCode == SCAN_DELETE) {
      failures->EnterSetup = 1;
      break;
    }
  }
}

void SyncEnterSetupRequest() {
  const auto* failures = LocateProtocol<BootFailureRecord>();
  if (failures != nullptr && failures->EnterSetup != 0) gSetupRequested = true;
}

}  // namespace foyer
