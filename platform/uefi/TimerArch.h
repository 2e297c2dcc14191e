// The protocol of the interrupt that drives timer events. Periods count 100 ns.
#pragma once

#include "platform/uefi/Base.h"

struct EFI_TIMER_ARCH_PROTOCOL {
  static constexpr EFI_GUID Guid = "26BACCB3-6F42-11D4-BCE7-0080C73C8881"_guid;
  using Self = EFI_TIMER_ARCH_PROTOCOL;

  void* RegisterHandler;
  EFI_STATUS (*SetTimerPeriod)(Self* self, uint64_t period);
  EFI_STATUS (*GetTimerPeriod)(Self* self, uint64_t* period);
  void* GenerateSoftInterrupt;
};
