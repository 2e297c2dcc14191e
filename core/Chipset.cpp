#include "core/Chipset.h"

#include "platform/Hardware.h"

namespace foyer {
namespace {

constexpr uint16_t AcpiBaseRegister = 0x40;
constexpr uint16_t AcpiControlRegister = 0x44;
constexpr uint8_t AcpiDecodeEnable = 0x80;

constexpr uint16_t TimerOffset = 8;
/// The counter has 24 bits, so a long wait is cut into passes that cannot be mistaken for a wrap.
constexpr uint32_t TicksPerPass = 1U << 22;
constexpr uint32_t CounterSign = 1U << 23;

uint32_t ReadTimer() { return hardware::In<uint32_t>(gBoardSettings.AcpiIoBase + TimerOffset); }

void WaitTicks(uint32_t ticks) {
  const uint32_t target = ReadTimer() + ticks;
  while (((target - ReadTimer()) & CounterSign) == 0) __builtin_ia32_pause();
}

}  // namespace

void EnableAcpiIoSpace() {
  const auto control = hardware::LpcBridge.Read<uint8_t>(AcpiControlRegister);
  if ((control & AcpiDecodeEnable) != 0) return;
  hardware::LpcBridge.Write<uint16_t>(AcpiBaseRegister, gBoardSettings.AcpiIoBase);
  hardware::LpcBridge.Write<uint8_t>(AcpiControlRegister, control | AcpiDecodeEnable);
}

void AcpiPmTimerStall(uint32_t ticks) {
  WaitTicks(ticks % TicksPerPass);
  for (uint32_t pass = 0; pass < ticks / TicksPerPass; ++pass) WaitTicks(TicksPerPass);
}

}  // namespace foyer
