// The weekly internet-access schedule: its variable, and the protocol through which the board's forms open its editor.
#pragma once

#include <array>

#include "platform/uefi/Base.h"

namespace foyer {

/// `KelmarTimerSmiData` under `SetupVariableGuid`: one word a day from Sunday. Bit h set means that internet access is
/// restricted from hour h to hour h + 1; bits 24 to 31 belong to whoever else reads the variable.
struct ScheduleBitmap {
  uint32_t Sunday;
  uint32_t Monday;
  uint32_t Tuesday;
  uint32_t Wednesday;
  uint32_t Thursday;
  uint32_t Friday;
  uint32_t Saturday;

  static constexpr int DayCount = 7;
  static constexpr int HourCount = 24;
  static constexpr uint32_t WholeDay = 0x00FFFFFF;

  /// Day 0 is Sunday.
  uint32_t& Day(int day) { return this->*Days[static_cast<size_t>(day)]; }
  uint32_t Day(int day) const { return this->*Days[static_cast<size_t>(day)]; }

 private:
  static constexpr std::array<uint32_t ScheduleBitmap::*, DayCount> Days = {
      &ScheduleBitmap::Sunday,   &ScheduleBitmap::Monday, &ScheduleBitmap::Tuesday,  &ScheduleBitmap::Wednesday,
      &ScheduleBitmap::Thursday, &ScheduleBitmap::Friday, &ScheduleBitmap::Saturday,
  };
};
static_assert(sizeof(ScheduleBitmap) == 28 && alignof(ScheduleBitmap) == 4);
static_assert(offsetof(ScheduleBitmap, Monday) == 4 && offsetof(ScheduleBitmap, Saturday) == 24);

inline constexpr CHAR16 ScheduleVariableName[] = u"KelmarTimerSmiData";

struct GwtScheduleProtocol {
  static constexpr EFI_GUID Guid = "F06171D7-0940-4243-8B8F-D1FD98E5B04A"_guid;

  /// Runs the schedule's editor over the setup page until the user leaves it. Ok hands the schedule to the browser's
  /// pending values, so that it is saved or discarded with the rest. The argument is the caller's own.
  EFI_STATUS (*ShowGwtScheduleDialog)(UINTN argument);
};
static_assert(sizeof(GwtScheduleProtocol) == sizeof(void*));

}  // namespace foyer
