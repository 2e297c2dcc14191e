// The Boot tab's item that boots a USB drive once: it offers the boot options of the USB drives in Foyer's list popup,
// and makes the one chosen the next start's.
#include "core/lib/Debug.h"
#include "core/lib/HiiString.h"
#include "core/lib/LoadOption.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "forms/SetupTokens.h"
#include "platform/protocols/PostManager.h"
#include "reference/board/setup/SetupDriver.h"

namespace foyer::reference {
namespace {

constexpr size_t MaxDrives = 8;

/// One token for each place in the menu, made on first use and rewritten each time.
constinit EFI_STRING_ID gTokens[MaxDrives] = {};

bool IsOnUsb(DevicePathView path) {
  for (const DevicePathNode node : path) {
    if (node.Is<USB_DEVICE_PATH>() || node.Is<USB_CLASS_DEVICE_PATH>() || node.Is<USB_WWID_DEVICE_PATH>()) return true;
  }
  return false;
}

struct Drive {
  uint16_t Number;
  ListPopupItem Item;
};

Result<Vector<Drive>> ListUsbDrives() {
  Vector<Drive> drives;
  for (const uint16_t number : TRY(ReadStoredOrder(OptionKind::Boot))) {
    if (drives.size() == MaxDrives) break;
    const Buffer bytes = GetVariableAlloc(OptionVariableName(OptionKind::Boot, number), EFI_GLOBAL_VARIABLE).ValueOr();
    const auto option = ParseLoadOption(bytes);
    if (!option || !Has(option->Attributes, LoadOptionAttributes::Active) || !IsOnUsb(option->Path)) continue;
    EFI_STRING_ID& token = gTokens[drives.size()];
    token = token == 0 ? NewStringAllLanguages(gSetupFormsHandle, option->Description.CStr())
                       : SetHiiStringAllLanguages(gSetupFormsHandle, token, option->Description.CStr());
    if (token == 0) return EFI_OUT_OF_RESOURCES;
    TRY(drives.Append({number, {.Token = token}}));
  }
  return drives;
}

/// Esc chooses nothing, and an empty menu says that there is nothing to choose.
EFI_STATUS OpenUsbBootMenu() {
  const auto* post = TRY(RequireProtocol<PostManagerProtocol>());
  const Vector<Drive> drives = TRY(ListUsbDrives());
  Vector<ListPopupItem> items;
  for (const Drive& drive : drives) TRY(items.Append(drive.Item));
  uint16_t chosen = 0;
  const EFI_STATUS status = post->ShowMenu(gSetupFormsHandle, SetupToken::UsbBootMenuTitle, 0, items.data(),
                                           static_cast<uint16_t>(items.size()), &chosen);
  if (status == EFI_ABORTED || chosen >= drives.size()) return EFI_SUCCESS;
  TRY(status);
  DebugPrint("board: the next start boots Boot%04X\n", drives[chosen].Number);
  return WriteVariable(u"BootNext", EFI_GLOBAL_VARIABLE, PersistentRuntime, BytesOf(drives[chosen].Number));
}

}  // namespace

EFI_STATUS StartUsbBootMenu() { return OnQuestion(BoardQuestion::UsbBootMenu, OpenUsbBootMenu); }

}  // namespace foyer::reference
