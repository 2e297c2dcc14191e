#include "core/lib/Event.h"

#include "core/lib/Services.h"

namespace foyer {

Event& Event::operator=(Event&& other) noexcept {
  EFI_EVENT taken = other.Release();
  Close();
  event_ = taken;
  return *this;
}

Result<Event> Event::Create(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY notify, void* context,
                            const EFI_GUID* group) {
  EFI_EVENT event = nullptr;
  TRY(group != nullptr ? gBootServices->CreateEventEx(type, level, notify, context, group, &event)
                       : gBootServices->CreateEvent(type, level, notify, context, &event));
  return Event(event);
}

EFI_STATUS Event::SetTimer(EFI_TIMER_DELAY type, uint64_t triggerTime) const {
  return event_ != nullptr ? gBootServices->SetTimer(event_, type, triggerTime) : EFI_INVALID_PARAMETER;
}

void Event::Signal() const {
  if (event_ != nullptr) gBootServices->SignalEvent(event_);
}

bool Event::Fired() const { return event_ != nullptr && gBootServices->CheckEvent(event_) == EFI_SUCCESS; }

void Event::Close() {
  if (event_ != nullptr) gBootServices->CloseEvent(Release());
}

Result<Event> CreateTimerEvent(EFI_EVENT_NOTIFY notify, void* context, EFI_TIMER_DELAY type, uint64_t triggerTime,
                               EFI_TPL level) {
  Event timer =
      TRY(Event::Create(notify != nullptr ? EVT_TIMER | EVT_NOTIFY_SIGNAL : EVT_TIMER, level, notify, context));
  TRY(timer.SetTimer(type, triggerTime));
  return timer;
}

Result<Event> RegisterProtocolNotifyCallback(const EFI_GUID& protocol, EFI_EVENT_NOTIFY notify, void* context,
                                             void** registration) {
  Event event = TRY(Event::Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, notify, context));
  void* unused = nullptr;
  TRY(gBootServices->RegisterProtocolNotify(&protocol, event.Get(), registration != nullptr ? registration : &unused));
  return event;
}

EFI_TPL CurrentTpl() {
  const EFI_TPL level = gBootServices->RaiseTPL(TPL_HIGH_LEVEL);
  gBootServices->RestoreTPL(level);
  return level;
}

RaisedTpl::RaisedTpl(EFI_TPL level) : previous_(gBootServices->RaiseTPL(TPL_HIGH_LEVEL)) {
  gBootServices->RestoreTPL(level > previous_ ? level : previous_);
}

RaisedTpl::~RaisedTpl() { gBootServices->RestoreTPL(previous_); }

ApplicationTpl::ApplicationTpl() : previous_(gBootServices->RaiseTPL(TPL_HIGH_LEVEL)) {
  gBootServices->RestoreTPL(TPL_APPLICATION);
}

ApplicationTpl::~ApplicationTpl() { gBootServices->RaiseTPL(previous_); }

}  // namespace foyer
