#include "browser/forms/Notifications.h"

#include <atomic>

#include "browser/forms/Callbacks.h"
#include "browser/forms/FormSets.h"
#include "browser/forms/PageValues.h"
#include "browser/setup/SetupScreen.h"
#include "core/lib/Event.h"
#include "core/lib/HiiString.h"
#include "platform/uefi/HiiDatabase.h"

namespace foyer {
namespace {

constexpr UINTN NotifyTypes[] = {EFI_HII_DATABASE_NOTIFY_NEW_PACK, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK,
                                 EFI_HII_DATABASE_NOTIFY_ADD_PACK};

struct RefreshEventEntry {
  const ControlRecord* Control = nullptr;
  std::atomic<bool> Signalled = false;
  Event Listener;
};

constinit EFI_HANDLE gRegistrations[std::size(NotifyTypes)] = {};
constinit Vector<HiiNotification> gHiiNotifyQueue;
constinit Vector<Owned<RefreshEventEntry>> gRefreshEvents;

/// The database announces an update as a removal and an addition. A new list stays new whatever follows, and a handle
/// that is given out again still means that its former list is gone.
FormSetChange Merge(FormSetChange earlier, FormSetChange later) {
  if (earlier == FormSetChange::New) return earlier;
  return later == FormSetChange::New ? FormSetChange::Removed : later;
}

EFI_STATUS NotePackageChange(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*, EFI_HII_HANDLE handle,
                             UINTN type) {
  FormSetChange change = FormSetChange::Updated;
  if (type == EFI_HII_DATABASE_NOTIFY_NEW_PACK) change = FormSetChange::New;
  if (type == EFI_HII_DATABASE_NOTIFY_REMOVE_PACK) change = FormSetChange::Removed;

  const RaisedTpl alone(TPL_NOTIFY);
  for (HiiNotification& waiting : gHiiNotifyQueue) {
    if (waiting.HiiHandle != handle) continue;
    waiting.Change = Merge(waiting.Change, change);
    return EFI_SUCCESS;
  }
  // An error would make the database fail the driver's own call.
  (void)gHiiNotifyQueue.Append({handle, change});
  return EFI_SUCCESS;
}

void RefreshEventNotify(EFI_EVENT, void* entry) { static_cast<RefreshEventEntry*>(entry)->Signalled = true; }

EFI_STATUS RegisterRefreshEvent(const ControlRecord& control) {
  // Stored pages too take the group from the question's RefreshId: the bytes behind a question's header are no GUID.
  const IfrOpcode* id = control.Opcode != nullptr ? FindInScope(control.Opcode, IfrOp::RefreshId) : nullptr;
  if (id == nullptr) return EFI_SUCCESS;
  const EFI_GUID group = ReadOpcode<EFI_IFR_REFRESH_ID>(id).RefreshEventGroupId;
  Owned<RefreshEventEntry> entry = TRY(Make<RefreshEventEntry>());
  entry->Control = &control;
  entry->Listener = TRY(Event::Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, RefreshEventNotify, entry.Get(), &group));
  return gRefreshEvents.Append(std::move(entry));
}

void RefreshQuestion(const ControlRecord& control) {
  EFI_STATUS status = SyncControlValue(control);
  if (Has(control.Flags, ControlFlags::Interactive)) {
    SnapshotControlValue(&control);
    status = InvokeControlCallback(control, EFI_BROWSER_ACTION_CHANGED);
  }
  if (status == EFI_SUCCESS && IsPageShown(control.PageId)) RequestPageRedraw();
}

}  // namespace

EFI_STATUS RegisterPackageNotifications() {
  for (size_t i = 0; i < std::size(NotifyTypes); ++i) {
    TRY(gHii.Database->RegisterPackageNotify(gHii.Database, EFI_HII_PACKAGE_FORMS, nullptr, NotePackageChange,
                                             NotifyTypes[i], &gRegistrations[i]));
  }
  return EFI_SUCCESS;
}

void UnregisterPackageNotifications() {
  for (EFI_HANDLE& registration : gRegistrations) {
    if (registration != nullptr)
      gHii.Database->UnregisterPackageNotify(gHii.Database, std::exchange(registration, nullptr));
  }
  gHiiNotifyQueue.Reset();
}

Vector<HiiNotification> TakeHiiNotifications() {
  const RaisedTpl alone(TPL_NOTIFY);
  return std::move(gHiiNotifyQueue);
}

EFI_STATUS RegisterRefreshEvents(const PageRecord& page) {
  for (const ControlRecord* control : page.Controls) {
    if (Has(control->Flags, ControlFlags::RefreshEvent)) TRY(RegisterRefreshEvent(*control));
  }
  return EFI_SUCCESS;
}

void CloseRefreshEventsOf(EFI_HII_HANDLE handle) {
  for (size_t i = gRefreshEvents.size(); i-- > 0;) {
    if (gRefreshEvents[i]->Control->HiiHandle == handle) gRefreshEvents.Erase(i);
  }
}

void CloseRefreshEvents() { gRefreshEvents.Reset(); }

void RefreshSignalledQuestions() {
  for (const Owned<RefreshEventEntry>& entry : gRefreshEvents) {
    if (entry->Signalled.exchange(false)) RefreshQuestion(*entry->Control);
  }
}

}  // namespace foyer
