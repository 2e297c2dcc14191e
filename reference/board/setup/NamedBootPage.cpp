// The board's named-boot page: it publishes the slot table that Foyer fills, shows each slot as a row of the Boot
// tab's "Named Boot Devices" page, and hands a chosen slot to the menu that Foyer put into the table.
#include "board/bootnames/NamedBoot.h"
#include "core/lib/Debug.h"
#include "core/lib/HiiString.h"
#include "core/lib/Language.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "forms/SetupTokens.h"
#include "reference/board/setup/SetupDriver.h"

namespace foyer::reference {
namespace {

constinit NamedBootProtocol gNamedBoot = {};
constinit size_t gRefreshes = 0;

constexpr EFI_STRING_ID RowTokens[NamedBootSlotCount] = {
    SetupToken::NamedBootSlot0, SetupToken::NamedBootSlot1, SetupToken::NamedBootSlot2, SetupToken::NamedBootSlot3,
    SetupToken::NamedBootSlot4, SetupToken::NamedBootSlot5, SetupToken::NamedBootSlot6, SetupToken::NamedBootSlot7,
};

/// "3. Games (SATA P1: Heron HD 2TB)" for a used slot, "3. Not named" in the language for a free one.
Result<String> RowText(size_t slot, std::string_view language) {
  const NamedBootSlot& shown = gNamedBoot.Slots[slot];
  if (shown.Name[0] != 0) return Format(u"%d. %s (%s)", slot + 1, FieldText(shown.Name), FieldText(shown.DeviceName));
  return Format(u"%d. %s", slot + 1, HiiGetString(gSetupFormsHandle, SetupToken::NamedBootFree, language).View());
}

/// Rewrites the rows' prompts in every language of the form set.
void ShowSlots() {
  ++gRefreshes;
  const AsciiString languages = GetHiiSupportedLanguages(gSetupFormsHandle).ValueOr();
  for (std::string_view rest = languages; !rest.empty();) {
    const std::string_view language = NextLanguage(rest);
    for (size_t slot = 0; slot < NamedBootSlotCount; ++slot) {
      if (const auto text = RowText(slot, language)) {
        HiiSetStringForLanguage(gSetupFormsHandle, RowTokens[slot], language, text->CStr());
      }
    }
  }
}

/// The menu reports a cancelled popup as a failure; the page has nothing to add, and only shows the slots again.
template <uint8_t Slot>
EFI_STATUS OpenSlot() {
  if (gNamedBoot.Menu == nullptr) return EFI_SUCCESS;
  const EFI_STATUS status = gNamedBoot.Menu(Slot);
  if (Failed(status)) DebugPrint("named boot: slot %d: %r\n", Slot, status);
  ShowSlots();
  return EFI_SUCCESS;
}

template <uint8_t... Slots>
EFI_STATUS OnSlots(std::integer_sequence<uint8_t, Slots...>) {
  EFI_STATUS status = EFI_SUCCESS;
  ((status = Failed(status) ? status
                            : OnQuestion(BoardQuestion(static_cast<uint16_t>(BoardQuestion::NamedBootSlot0) + Slots),
                                         OpenSlot<Slots>)),
   ...);
  return status;
}

}  // namespace

const NamedBootProtocol& NamedBootPage() { return gNamedBoot; }
size_t NamedBootPageRefreshes() { return gRefreshes; }

EFI_STATUS StartNamedBootPage() {
  TRY(OnSlots(std::make_integer_sequence<uint8_t, NamedBootSlotCount>()));
  gNamedBoot.Refresh = ShowSlots;
  return InstallProtocol(gNamedBoot).Status();
}

}  // namespace foyer::reference
