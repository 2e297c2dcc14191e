#include "browser/setup/FormBrowser.h"

#include "browser/data/Caches.h"
#include "browser/forms/Callbacks.h"
#include "browser/forms/ConfigRouting.h"
#include "browser/forms/FormSets.h"
#include "browser/setup/SetupRun.h"
#include "core/boot/Handoff.h"
#include "core/lib/Event.h"
#include "core/lib/Services.h"
#include "core/post/PostScreen.h"
#include "core/post/PostStatus.h"
#include "platform/uefi/FormBrowser2.h"
#include "ui/popups/Boxes.h"

namespace foyer {
namespace {

constinit std::span<const EFI_HII_HANDLE> gSendFormHandles;
constinit const EFI_GUID* gSendFormSetGuid = nullptr;

EFI_STATUS ShowFormSets(std::span<const EFI_HII_HANDLE> handles, const EFI_GUID* formSet) {
  EnsurePostScreen();
  Vector<EFI_HII_HANDLE> withForms;
  for (EFI_HII_HANDLE handle : handles) {
    if (HasFormSet(handle)) TRY(withForms.Append(handle));
  }
  if (withForms.empty()) return EFI_NOT_FOUND;

  const ScopedValue shown(gSendFormHandles, withForms);
  const ScopedValue wanted(gSendFormSetGuid, formSet);
  // A loader's forms shown during power-on leave power-on where it was, not in the phase that setup ends in.
  const ScopedValue phase(gPostStatus, gPostStatus);
  if (!gValueCache.IsLoaded()) LoadVariableCache();
  const ApplicationTpl level;
  UpdateVersionString();
  ResetConsoleInput();
  return RunSetup();
}

EFI_STATUS SendForm(const EFI_FORM_BROWSER2_PROTOCOL*, const EFI_HII_HANDLE* handles, UINTN count,
                    const EFI_GUID* formSet, EFI_FORM_ID, const EFI_SCREEN_DESCRIPTOR*,
                    EFI_BROWSER_ACTION_REQUEST* request) {
  if (request != nullptr) *request = EFI_BROWSER_ACTION_REQUEST_NONE;
  if (gInSetup || IsSetupRunning()) {
    ShowMessageBoxText(u"SendForm Unsupported", u"SendForm Not suppored Nestedly or from Valid Setup Context!");
    return EFI_UNSUPPORTED;
  }
  if (handles == nullptr || count == 0) return EFI_INVALID_PARAMETER;
  return ShowFormSets({handles, count}, formSet);
}

/// Among buffer stores of the same name, that of the driver being called back is preferred.
Result<uint32_t> FindBufferStore(const EFI_GUID& vendor, const CHAR16* name) {
  Result<uint32_t> found = EFI_NOT_FOUND;
  for (uint32_t index = 0; name != nullptr && index < VariableCount(); ++index) {
    const VariableRecord& variable = *GetVariableRecord(index);
    if (Has(variable.Flags, VariableFlags::EfiVarStore | VariableFlags::NameValue)) continue;
    if (variable.VendorGuid != vendor || FieldText(variable.Name) != name) continue;
    if (variable.HiiHandle == gCallbackHiiHandle) return index;
    found = index;
  }
  return found;
}

EFI_STATUS RetrieveBlock(const VariableRecord& variable, ByteSpan block, UINTN& size, CHAR16* results) {
  const String header = TRY(BuildConfigHeader(variable));
  const String configuration = TRY(BlockToConfigString(variable, block, header));
  if (configuration.size() <= header.size()) return EFI_DEVICE_ERROR;
  const std::u16string_view text = configuration.View().substr(header.size() + 1);
  const size_t needed = (text.size() + 1) * sizeof(CHAR16);
  if (std::exchange(size, needed) < needed) return EFI_BUFFER_TOO_SMALL;
  StrCpy({results, text.size() + 1}, text);
  return EFI_SUCCESS;
}

uint64_t HexNumberAfter(std::u16string_view text, std::u16string_view key) {
  const size_t at = text.find(key);
  return at == text.npos ? 0 : StrToNumber(text.substr(at + key.size()), NumberBase::Hexadecimal);
}

/// Applies every "OFFSET=..&WIDTH=..&VALUE=.." of the text, each to its own WIDTH bytes. What lies beyond the block is
/// dropped. Each value goes where its OFFSET says: laid from the start of the variable, a driver's write of one field
/// would land on other settings.
EFI_STATUS ApplyBlockFields(std::u16string_view text, MutableByteSpan block) {
  constexpr std::u16string_view OffsetKey = u"OFFSET=";
  size_t at = text.find(OffsetKey);
  if (at == text.npos) return EFI_INVALID_PARAMETER;
  while (at != text.npos) {
    text.remove_prefix(at);
    at = text.find(OffsetKey, OffsetKey.size());
    const std::u16string_view field = text.substr(0, at);
    const uint64_t offset = HexNumberAfter(field, OffsetKey);
    const uint64_t width = HexNumberAfter(field, u"&WIDTH=");
    const Buffer value = TRY(ParseConfigValueString(field));
    if (offset < block.size()) CopyBytes(block.subspan(offset), value.Span().first(std::min(width, value.size())));
  }
  return EFI_SUCCESS;
}

EFI_STATUS BrowserCallback(const EFI_FORM_BROWSER2_PROTOCOL*, UINTN* size, CHAR16* data, BOOLEAN retrieve,
                           const EFI_GUID* vendor, const CHAR16* name) {
  if (!gInDriverCallback && !gInCallbackSweep) return EFI_UNSUPPORTED;
  if (size == nullptr || (data == nullptr && (*size != 0 || !retrieve))) return EFI_INVALID_PARAMETER;
  if (!retrieve && !gBrowserCallbackWritable) return EFI_UNSUPPORTED;

  const uint32_t index = vendor != nullptr ? TRY(FindBufferStore(*vendor, name)) : gCallbackVariableIndex;
  const VariableRecord* variable = GetVariableRecord(index);
  if (variable == nullptr) return EFI_SUCCESS;
  if (Has(variable->Flags, VariableFlags::EfiVarStore)) return EFI_INVALID_PARAMETER;
  if (gValueCache.Entry(index).empty()) return EFI_SUCCESS;
  if (Has(variable->Flags, VariableFlags::NameValue)) return EFI_UNSUPPORTED;
  if (retrieve) return RetrieveBlock(*variable, gValueCache.Entry(index), *size, data);

  Buffer block = TRY(Buffer::Copy(gValueCache.Entry(index)));
  const Finally wipe([&block] { Wipe(block); });
  TRY(ApplyBlockFields(data, block));
  return SetCachedField(index, 0, block);
}

constexpr EFI_FORM_BROWSER2_PROTOCOL FormBrowser = {SendForm, BrowserCallback};

struct InstalledBrowser {
  EFI_HANDLE Handle;
  EFI_FORM_BROWSER2_PROTOCOL* Interface;
};

/// The instance that ours took the place of, until ours is there to stay.
constinit std::optional<InstalledBrowser> gReplacedBrowser;
constinit EFI_HANDLE gBrowserHandle = nullptr;

/// Removes the first instance of the protocol, whoever installed it.
std::optional<InstalledBrowser> UninstallOtherFormBrowsers() {
  const auto handles = LocateHandles(EFI_FORM_BROWSER2_PROTOCOL::Guid).ValueOr();
  if (handles.empty()) return {};
  auto* browser = HandleProtocol<EFI_FORM_BROWSER2_PROTOCOL>(handles[0]);
  if (browser == nullptr || Failed(UninstallProtocol(*browser, handles[0]))) return {};
  return InstalledBrowser{handles[0], browser};
}

void RestoreReplacedBrowser() {
  const auto replaced = std::exchange(gReplacedBrowser, std::nullopt);
  if (!replaced) return;
  // A handle goes with its last protocol, and then the instance gets a new one.
  if (!InstallProtocol(*replaced->Interface, replaced->Handle))
    static_cast<void>(InstallProtocol(*replaced->Interface));
}

}  // namespace

constinit bool gBrowserCallbackWritable = true;

std::span<const EFI_HII_HANDLE> SendFormHandles() { return gSendFormHandles; }
const EFI_GUID* SendFormSetGuid() { return gSendFormSetGuid; }

EFI_STATUS InstallFormBrowser(EFI_HANDLE handle) {
  gReplacedBrowser = UninstallOtherFormBrowsers();
  const auto installed = InstallProtocol(FormBrowser, handle);
  if (!installed) {
    RestoreReplacedBrowser();
    return installed.Status();
  }
  gBrowserHandle = *installed;
  return EFI_SUCCESS;
}

void UninstallFormBrowser() {
  if (gBrowserHandle != nullptr) UninstallProtocol(FormBrowser, std::exchange(gBrowserHandle, nullptr));
  RestoreReplacedBrowser();
}

}  // namespace foyer
