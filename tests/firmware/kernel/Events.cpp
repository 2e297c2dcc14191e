/*
 * Runs events, timers and priority levels on a virtual clock. Signalling marks a record and queues
 * its notification; Dispatch then runs what is queued above the current priority, and is called
 * again when the priority is restored. The clock moves in Pass, which stops at due timers; waiting
 * and polling reach it through Breathe, where the Runner may pause the flow. level_ and caller_
 * describe the innermost running code, so Dispatch puts them back after each notification.
 */
#include "tests/firmware/kernel/Events.h"

#include <algorithm>

#include "tests/firmware/kernel/Runner.h"

namespace foyer::test {
namespace {

constexpr uint64_t PollTime = Millisecond;
constexpr uint64_t TimerTick = 10 * Millisecond;
constexpr uint64_t LongestDirectWait = 600 * Second;

}  // namespace

void Events::PowerOn(EFI_BOOT_SERVICES& services) {
  services.RaiseTPL = Service<&Events::RaiseTpl>;
  services.RestoreTPL = Service<&Events::RestoreTpl>;
  services.CreateEvent = Service<&Events::CreateEvent>;
  services.CreateEventEx = Service<&Events::CreateEventEx>;
  services.SetTimer = Service<&Events::SetTimer>;
  services.WaitForEvent = Service<&Events::WaitForEvent>;
  services.SignalEvent = Service<&Events::SignalEvent>;
  services.CloseEvent = Service<&Events::CloseEvent>;
  services.CheckEvent = Service<&Events::CheckEvent>;
  services.Stall = Service<&Events::Stall>;
}

// Dispatch frames on an abandoned stack never get to put these two back. Events and queued
// notifications stay as they are.
void Events::ForgetCallers() {
  level_ = TPL_APPLICATION;
  caller_ = Caller::Flow;
}

EFI_TPL Events::RaiseTpl(EFI_TPL level) {
  if (level < level_ || level > TPL_HIGH_LEVEL)
    Complain("RaiseTPL from " + std::to_string(level_) + " to " + std::to_string(level));
  return std::exchange(level_, level);
}

void Events::RestoreTpl(EFI_TPL level) {
  if (level > level_) Complain("RestoreTPL from " + std::to_string(level_) + " to " + std::to_string(level));
  // A notification that drops to this level has become a flow of its own.
  if (level == TPL_APPLICATION) caller_ = Caller::Flow;
  // Must drop before Dispatch, which runs only notifications above level_.
  level_ = level;
  Dispatch();
}

// Takes the highest level first and, among equals, the one queued first. With levels 8 and 16
// queued at level 4, 16 runs first; if it signals another event of level 8, the nested Dispatch
// returns at once and this loop runs that one later.
void Events::Dispatch() {
  const EFI_TPL level = level_;
  const Caller caller = caller_;
  while (!pending_.empty()) {
    const auto next =
        std::ranges::max_element(pending_, {}, [this](EFI_EVENT event) { return events_.at(event).Level; });
    const EFI_EVENT event = *next;
    Record& record = events_.at(event);
    if (record.Level <= level) return;
    // Removed before the call, so that the notification can queue its own event again.
    pending_.erase(next);
    if (record.Type & EVT_NOTIFY_SIGNAL) record.Signalled = false;
    if (record.Type & EVT_TIMER) caller_ = Caller::Timer;
    // A check made inside a timer's notification still counts as the timer's.
    if (record.Type & EVT_NOTIFY_WAIT && caller == Caller::Flow) caller_ = Caller::Check;
    level_ = record.Level;
    // The notification may close its own event, so record must not be used after this call.
    record.Notify(event, record.Context);
    level_ = level;
    caller_ = caller;
  }
}

Events::Record* Events::Find(EFI_EVENT event) {
  const auto found = events_.find(event);
  if (found != events_.end()) return &found->second;
  if (event != nullptr) Complain("an event is used that has been closed, or never was one");
  return nullptr;
}

EFI_STATUS Events::CreateEvent(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY notify, void* context, EFI_EVENT* event) {
  return CreateEventEx(type, level, notify, context, nullptr, event);
}

EFI_STATUS Events::CreateEventEx(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY notify, void* context,
                                 const EFI_GUID* group, EFI_EVENT* event) {
  const uint32_t notifies = type & (EVT_NOTIFY_SIGNAL | EVT_NOTIFY_WAIT);
  if (event == nullptr || notifies == (EVT_NOTIFY_SIGNAL | EVT_NOTIFY_WAIT)) return EFI_INVALID_PARAMETER;
  if (notifies != 0 && (notify == nullptr || level <= TPL_APPLICATION || level >= TPL_HIGH_LEVEL))
    return EFI_INVALID_PARAMETER;
  // An event of this type joins the group whatever group was passed in. Handles count up by 8 and
  // are not reused, so Find can tell a closed event from a newer one.
  if (type == EVT_SIGNAL_EXIT_BOOT_SERVICES) group = &ExitBootServicesGroup;
  *event = reinterpret_cast<EFI_EVENT>(lastEvent_ += 8);
  events_[*event] = {type, level, notify, context, group != nullptr ? std::optional(*group) : std::nullopt};
  return EFI_SUCCESS;
}

EFI_STATUS Events::CloseEvent(EFI_EVENT event) {
  if (Find(event) == nullptr) return EFI_INVALID_PARAMETER;
  events_.erase(event);
  // Dispatch looks up queued events with at(), which throws for one that is gone.
  std::erase(pending_, event);
  return EFI_SUCCESS;
}

// An event signalled twice before it can run is notified once.
void Events::Enqueue(EFI_EVENT event) {
  if (std::ranges::find(pending_, event) == pending_.end()) pending_.push_back(event);
}

void Events::Mark(EFI_EVENT event, Record& record) {
  record.Signalled = true;
  if (record.Type & EVT_NOTIFY_SIGNAL) Enqueue(event);
}

EFI_STATUS Events::SignalEvent(EFI_EVENT event) {
  Record* record = Find(event);
  if (record == nullptr) return EFI_INVALID_PARAMETER;
  if (record->Group) {
    SignalGroup(EFI_GUID(*record->Group));
  } else {
    Mark(event, *record);
    Dispatch();
  }
  return EFI_SUCCESS;
}

// Marks every member before dispatching, so that levels decide the order across the group and no
// notification can change events_ during the loop.
void Events::SignalGroup(const EFI_GUID& group) {
  signalledGroups_.push_back(group);
  for (auto& [event, record] : events_) {
    if (record.Group == group) Mark(event, record);
  }
  Dispatch();
}

size_t Events::TimesSignalled(const EFI_GUID& group) const { return std::ranges::count(signalledGroups_, group); }

EFI_STATUS Events::Check(EFI_EVENT event) {
  Record* record = Find(event);
  if (record == nullptr || record->Type & EVT_NOTIFY_SIGNAL) return EFI_INVALID_PARAMETER;
  if (!record->Signalled && record->Type & EVT_NOTIFY_WAIT) {
    Enqueue(event);
    Dispatch();
    // The notification may have closed the event, which would leave the old pointer dangling.
    record = Find(event);
  }
  // Success uses up the signal, so the next check starts afresh.
  return record != nullptr && std::exchange(record->Signalled, false) ? EFI_SUCCESS : EFI_NOT_READY;
}

EFI_STATUS Events::CheckEvent(EFI_EVENT event) {
  const EFI_STATUS status = Check(event);
  if (status == EFI_NOT_READY) Breathe(PollTime);
  return status;
}

EFI_STATUS Events::WaitForEvent(UINTN count, EFI_EVENT* events, UINTN* index) {
  if (level_ != TPL_APPLICATION) return EFI_UNSUPPORTED;
  if (count == 0 || events == nullptr) return EFI_INVALID_PARAMETER;
  // Sleeps until the next timer but at most one tick: 3 ms if one is due in 3 ms, otherwise 10 ms.
  for (const uint64_t start = now_;; Breathe(std::min(NextDue() - now_, TimerTick))) {
    for (UINTN i = 0; i < count; ++i) {
      const EFI_STATUS status = Check(events[i]);
      if (status == EFI_NOT_READY) continue;
      if (index != nullptr) *index = i;
      return status;
    }
    if (!The<Runner>().IsInside() && now_ - start > LongestDirectWait)
      Die("code that waits for a key must be started with Machine::Run");
  }
}

void Events::InputPolled() {
  // The POST screen's timer looks for hot keys while the flow beneath it is busy.
  if (caller_ == Caller::Timer) return Pass(Microsecond);
  The<Runner>().NoteEmptyPoll();
  Breathe(PollTime);
}

// A wait notification that polls an input costs no time here, because CheckEvent or WaitForEvent
// charges for the whole check afterwards.
void Events::Breathe(uint64_t duration) {
  if (caller_ == Caller::Check) return;
  if (caller_ == Caller::Flow) The<Runner>().PauseIfIdle();
  Pass(duration);
}

EFI_STATUS Events::SetTimer(EFI_EVENT event, EFI_TIMER_DELAY type, uint64_t time) {
  Record* record = Find(event);
  if (record == nullptr || !(record->Type & EVT_TIMER) || type > TimerRelative) return EFI_INVALID_PARAMETER;
  if (time == 0) time = TimerTick;
  // Capped so that the sum cannot wrap: a delay too long for the clock ends at NotDue and never
  // fires.
  record->Due = type == TimerCancel ? NotDue : now_ + std::min(time, NotDue - now_);
  record->Period = type == TimerPeriodic ? time : 0;
  return EFI_SUCCESS;
}

uint64_t Events::NextDue() const {
  uint64_t next = NotDue;
  for (const auto& [event, record] : events_) next = std::min(next, record.Due);
  return next;
}

void Events::FireDueTimers() {
  for (auto& [event, record] : events_) {
    if (record.Due > now_) continue;
    // Armed again before the notification runs, so that a SetTimer call inside it has the last
    // word.
    record.Due = record.Period != 0 ? now_ + record.Period : NotDue;
    Mark(event, record);
  }
  Dispatch();
}

// With a one-shot timer due at 12 ms, passing 25 ms from 0 stops at 10, 12, 22 and 25 ms, and the
// timer fires at 12.
void Events::Pass(uint64_t duration) {
  // A notification may itself let time pass, even beyond the end.
  for (const uint64_t end = now_ + duration; now_ < end;) {
    const uint64_t due = NextDue();
    now_ = std::min({end, due, now_ + TimerTick});
    if (now_ == due) FireDueTimers();
    if (caller_ != Caller::Check) The<Runner>().CheckTime();
  }
}

EFI_STATUS Events::Stall(UINTN microseconds) {
  Pass(microseconds * Microsecond);
  return EFI_SUCCESS;
}

}  // namespace foyer::test
