#include "browser/forms/FormSets.h"

#include "browser/data/Caches.h"
#include "browser/forms/Callbacks.h"
#include "browser/forms/FormParser.h"
#include "browser/forms/Gotos.h"
#include "browser/forms/Notifications.h"
#include "browser/forms/PageLookup.h"
#include "browser/forms/QuestionValues.h"
#include "browser/forms/StoredPages.h"
#include "browser/setup/FormBrowser.h"
#include "browser/setup/SetupScreen.h"
#include "core/lib/Debug.h"
#include "core/lib/HiiString.h"
#include "core/lib/Variable.h"
#include "core/post/PostStatus.h"
#include "platform/uefi/HiiDatabase.h"

namespace foyer {
namespace {

/// Everything that is built for one setup run.
struct ParsedForms {
  SetupLists Lists;
  RootPage Root;
  Vector<FormSetEntry> FormSets;
};

constinit Owned<ParsedForms> gForms;

FormSetEntry* FindEntry(EFI_HII_HANDLE handle) {
  if (!gForms) return nullptr;
  for (FormSetEntry& entry : gForms->FormSets) {
    if (entry.HiiHandle == handle) return &entry;
  }
  return nullptr;
}

Result<Vector<EFI_HII_HANDLE>> ListHiiHandles() {
  UINTN size = 0;
  const auto list = [&size](EFI_HII_HANDLE* handles) {
    return gHii.Database->ListPackageLists(gHii.Database, EFI_HII_PACKAGE_TYPE_ALL, nullptr, &size, handles);
  };
  if (list(nullptr) != EFI_BUFFER_TOO_SMALL) return Vector<EFI_HII_HANDLE>();
  auto handles = TRY(Vector<EFI_HII_HANDLE>::WithSize(size / sizeof(EFI_HII_HANDLE)));
  TRY(list(handles.data()));
  return handles;
}

/// A package that is missing or malformed comes back empty; only a lack of memory is an error.
Result<FormPackage> LoadPackage(EFI_HII_HANDLE handle) {
  Result<FormPackage> package = GetFormPackage(handle);
  if (package || package.Status() == EFI_OUT_OF_RESOURCES) return package;
  if (package.Status() != EFI_NOT_FOUND) DebugPrint("forms: a form set is left out: %r\n", package.Status());
  return FormPackage();
}

EFI_STATUS CollectFormSets() {
  const auto handles =
      TRY(SendFormHandles().empty() ? ListHiiHandles() : Vector<EFI_HII_HANDLE>::Copy(SendFormHandles()));
  for (const EFI_HII_HANDLE handle : handles) {
    FormPackage package = TRY(LoadPackage(handle));
    if (!package.empty() && FindEntry(handle) == nullptr) TRY(gForms->FormSets.Append({handle, std::move(package)}));
  }
  return EFI_SUCCESS;
}

/// Gives the form set its pages, unless the setup data did, and its refresh events.
EFI_STATUS BuildFormSet(FormSetEntry& entry) {
  SetupLists& lists = gForms->Lists;
  if (!entry.UsesStoredPages) {
    TRY(ParseFormPackage(lists, entry));
    // A form set without forms has no page for a goto to lead to.
    if (!entry.Package.Forms().empty()) TRY(gForms->Root.AddGoto(lists, *lists.Page(entry.Pages[0]), false));
  }
  size_t controls = 0;
  for (const uint16_t page : entry.Pages) {
    if (!IsLive(lists.Page(page))) continue;
    TRY(RegisterRefreshEvents(*lists.Page(page)));
    controls += lists.Page(page)->Controls.size();
  }
  const EFI_IFR_FORM_SET head = entry.Package.Head();
  DebugPrint("forms: %g \"%s\": %d forms, %d controls, %s\n", head.Guid,
             HiiGetString(entry.HiiHandle, head.FormSetTitle).View(), entry.Package.Forms().size(), controls,
             entry.UsesStoredPages ? "stored" : "parsed");
  return EFI_SUCCESS;
}

/// The board's pages list the form sets that were parsed from IFR, and take their number from this variable.
void PublishDynamicPageCount() {
  uint64_t count = 0;
  for (const FormSetEntry& entry : gForms->FormSets) count += !entry.UsesStoredPages && !entry.Package.empty();
  WriteVariable(u"DynamicPageCount", DynamicPageCountGuid, VolatileBoot, BytesOf(count));
  RefreshCachedVariable(FixedVariable::DynamicPageCount);
}

EFI_STATUS BuildAllFormSets() {
  TRY(HiiLibInit());
  gForms = TRY(Make<ParsedForms>());
  TRY(RegisterPackageNotifications());
  TRY(CollectFormSets());
  TRY(AddStoredPages(gForms->Lists, gForms->FormSets, gForms->Root));
  for (FormSetEntry& entry : gForms->FormSets) TRY(BuildFormSet(entry));
  // Before the lists change, so that no driver is asked for its values ahead of its FORM_OPEN.
  PublishDynamicPageCount();
  SetCurrentLists(&gForms->Lists);
  ResolveRefTargets();
  return IndexQuestions();
}

/// Marks the form set's pages as removed, and answers them as they were.
Result<Vector<PageHead>> RetirePages(const FormSetEntry& entry) {
  Vector<PageHead> former;
  for (const uint16_t page : entry.Pages) {
    if (IsLive(GetPageRecord(page))) TRY(former.Append(*GetPageRecord(page)));
  }
  for (const PageHead& head : former) GetPageRecord(head.PageId)->HiiHandle = RemovedPageHandle();
  CloseRefreshEventsOf(entry.HiiHandle);
  // The update may have replaced the strings too, and with them the tokens that were kept.
  ForgetCallbackState();
  return former;
}

/// Which of the board's pages are tabs, and which are hidden, was settled when setup started. Its IFR does not say.
/// Nor does it say where in setup a driver's top page was shown from, which the way back from it needs.
void RestoreArrangement(std::span<const PageHead> former) {
  for (const PageHead& head : former) {
    PageRecord& page = *GetPageRecord(head.PageId);
    const GuidRecord* guid = GetGuidRecord(page);
    if (guid != nullptr && IsInSetupData(guid->FormSetGuid)) {
      if (head.ParentPageId == 0) page.ParentPageId = 0;
      page.Flags = page.Flags | (head.Flags & PageFlags::Hidden);
    } else if (page.ParentPageId == 0) {
      page.ParentPageId = head.ParentPageId;
    }
  }
}

/// The controls of a page that did not come back point into a package that is about to be freed.
void EmptyDeadPages(const FormSetEntry& entry) {
  for (const uint16_t index : entry.Pages) {
    PageRecord& page = *GetPageRecord(index);
    if (IsLive(&page)) continue;
    page.HiiHandle = nullptr;
    page.Controls = {};
  }
}

/// An empty package removes the form set.
EFI_STATUS ReplaceFormSet(FormSetEntry& entry, FormPackage package) {
  const size_t oldVariableCount = VariableCount();
  const Vector<PageHead> former = TRY(RetirePages(entry));
  // The screen points into the old package until it has been rebuilt.
  const FormPackage old = std::exchange(entry.Package, std::move(package));
  entry.UsesStoredPages = false;
  if (!entry.Package.empty()) ReportIfFailed(BuildFormSet(entry));
  RestoreArrangement(former);
  ResolveRefTargets();
  ReportIfFailed(IndexQuestions());
  PublishDynamicPageCount();
  RebuildPagesForHandle(entry.HiiHandle, oldVariableCount);
  EmptyDeadPages(entry);
  return EFI_SUCCESS;
}

EFI_STATUS ApplyNotification(const HiiNotification& notification) {
  FormSetEntry* entry = FindEntry(notification.HiiHandle);
  if (notification.Change == FormSetChange::New ? gPostStatus == PostStatus::InSetup : entry == nullptr) {
    return EFI_SUCCESS;
  }
  if (notification.Change == FormSetChange::Removed) return ReplaceFormSet(*entry, {});

  FormPackage package = TRY(LoadPackage(notification.HiiHandle));
  if (entry == nullptr) {
    if (package.empty()) return EFI_SUCCESS;
    TRY(gForms->FormSets.Append({notification.HiiHandle}));
    entry = &gForms->FormSets.back();
  }
  return ReplaceFormSet(*entry, std::move(package));
}

}  // namespace

EFI_STATUS ParseAllFormSets() {
  FreeSetupData();
  const EFI_STATUS status = BuildAllFormSets();
  if (Failed(status)) FreeSetupData();
  return status;
}

void FreeSetupData() {
  UnregisterPackageNotifications();
  CloseRefreshEvents();
  ForgetCallbackState();
  FreeQuestionIndex();
  SetCurrentLists(nullptr);
  gForms.Reset();
}

bool HasFormSet(EFI_HII_HANDLE handle) { return GetFormPackage(handle).Ok(); }

EFI_STRING_ID GetFormSetHelp(EFI_HII_HANDLE handle) {
  const FormSetEntry* entry = FindEntry(handle);
  return entry != nullptr && !entry->Package.empty() ? entry->Package.Head().Help : 0;
}

EFI_STATUS ApplyHiiPackageNotifications() {
  // Whoever called the driver is still walking the records that would be replaced.
  if (gInDriverCallback || gInCallbackSweep) return EFI_NOT_FOUND;
  const Vector<HiiNotification> notifications = TakeHiiNotifications();
  for (const HiiNotification& notification : notifications) ReportIfFailed(ApplyNotification(notification));
  return notifications.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
}

}  // namespace foyer
