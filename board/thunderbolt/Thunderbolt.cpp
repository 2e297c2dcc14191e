#include "board/thunderbolt/Thunderbolt.h"

#include <optional>

#include "core/Chipset.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/Hardware.h"
#include "platform/SetupVariable.h"

namespace foyer {
namespace {

using hardware::PciFunction;

constexpr uint16_t PostCodePort = 0x80;
constexpr uint8_t PostCodeLevelSet = 0x5D;

// The router's power switch: bit 4 of three general-purpose output ports.
constexpr uint16_t ForcePowerPortA = 0x503;
constexpr uint16_t ForcePowerPortB = 0x507;
constexpr uint16_t ForcePowerPortC = 0x50F;
constexpr uint8_t ForcePowerBit = 0x10;

// Where the chipset says which root port the router hangs from.
constexpr PciFunction PortStrapHost{0, 5, 0};
constexpr uint16_t PortStrapBusRegister = 0x108;
constexpr uint8_t PortStrapDevice = 0x1E;
constexpr uint8_t PortStrapFunction = 3;
constexpr uint16_t PortStrapRegister = 0x8C;
constexpr uint32_t PortStrapLanes = 0x1FF8;
constexpr uint16_t SecondaryBusRegister = 0x19;

// The router's mailbox, in the configuration space of its first function.
constexpr uint16_t IdentityRegister = 0x08;
constexpr uint16_t MailboxStatus = 0x548;
constexpr uint16_t MailboxCommand = 0x54C;
constexpr uint32_t MailboxDone = 1;
constexpr uint32_t RouterGone = 0xFFFFFFFF;
constexpr uint32_t MailboxPolls = 0x8FFFFF;
constexpr uint8_t ReadSecurityLevel = 9;
constexpr uint8_t WriteSecurityLevel = 8;

constexpr uint64_t Milliseconds = 1000;

/// The variable's byte that says the router needs nothing, or 0.
constinit uint8_t gTbtHostRouterStatus = 0;
constexpr uint8_t RouterNeedsNothing = 1;
/// `Setup` as it was at setup entry.
constinit std::optional<SetupVariable> gEntrySetup;

void PostCode(uint8_t code) { hardware::Out<uint8_t>(PostCodePort, code); }

void PmTimerStall(uint64_t microseconds) { AcpiPmTimerStall(static_cast<uint32_t>(microseconds * 358 / 100)); }

void ChangePortBit(uint16_t port, bool set) {
  const auto value = hardware::In<uint8_t>(port);
  hardware::Out<uint8_t>(port, set ? value | ForcePowerBit : value & ~ForcePowerBit);
}

void ForcePowerOn() {
  ChangePortBit(ForcePowerPortA, true);
  ChangePortBit(ForcePowerPortB, false);
  ChangePortBit(ForcePowerPortC, true);
  PmTimerStall(500 * Milliseconds);
}

void ForcePowerOff() { ChangePortBit(ForcePowerPortC, false); }

uint8_t SecondaryBus(uint8_t device, uint8_t function) {
  return PciFunction{0, device, function}.Read<uint8_t>(SecondaryBusRegister);
}

uint8_t TbtGetHostRouterBus(uint8_t device, uint8_t function) {
  if (device != 1) return SecondaryBus(device, function);
  const auto strapBus = static_cast<uint8_t>(PortStrapHost.Read<uint32_t>(PortStrapBusRegister) >> 8);
  const auto lanes = PciFunction{strapBus, PortStrapDevice, PortStrapFunction}.Read<uint32_t>(PortStrapRegister);
  return SecondaryBus(1, (lanes & PortStrapLanes) == 0 ? 0 : 1);
}

uint8_t HostRouterBus(uint8_t portSetting) {
  if (portSetting >= 32) return TbtGetHostRouterBus(1 + ((portSetting >> 2) & 3), portSetting & 3);
  return TbtGetHostRouterBus(1, portSetting < 8 ? portSetting : 0);
}

enum class MailboxAnswer : uint8_t { Done, TimedOut, RouterGone };

/// A command that the router never finishes is a failure, not a success: its status register holds nothing of ours.
MailboxAnswer TbtMailboxCommand(uint8_t bus, uint8_t data, uint8_t command, uint32_t& status) {
  const PciFunction router{bus, 0, 0};
  router.Write<uint32_t>(MailboxCommand, (uint32_t{data} << 8) | (uint32_t{command} << 1) | 1);
  MailboxAnswer answer = MailboxAnswer::TimedOut;
  for (uint32_t poll = 0; poll < MailboxPolls; ++poll) {
    status = router.Read<uint32_t>(MailboxStatus);
    if (status == RouterGone) return MailboxAnswer::RouterGone;
    if ((status & MailboxDone) != 0) {
      answer = MailboxAnswer::Done;
      break;
    }
  }
  router.Write<uint32_t>(MailboxCommand, 0);
  return answer;
}

bool SendLevel(uint8_t bus, uint8_t routerLevel) {
  uint32_t status = 0;
  if (TbtMailboxCommand(bus, routerLevel, WriteSecurityLevel, status) != MailboxAnswer::Done) return false;
  PostCode(PostCodeLevelSet);
  PmTimerStall(100 * Milliseconds);
  return true;
}

std::optional<uint8_t> ReadLevel(uint8_t bus) {
  uint32_t status = 0;
  if (TbtMailboxCommand(bus, 0, ReadSecurityLevel, status) != MailboxAnswer::Done) return {};
  if (((status >> 12) & 0xF) != 0) return {};
  return static_cast<uint8_t>((status >> 8) & 0xF);
}

TbtSyncResult SyncPowered(uint8_t bus, uint8_t wanted) {
  const std::optional<uint8_t> level = ReadLevel(bus);
  if (!level) return TbtSyncResult::Failed;
  PostCode(*level);
  PmTimerStall(100 * Milliseconds);
  const auto routerLevel = static_cast<uint8_t>(wanted - 1);
  if (*level == routerLevel) return TbtSyncResult::AlreadyRight;
  PostCode(static_cast<uint8_t>(wanted - 0x41));
  PmTimerStall(600 * Milliseconds);
  return SendLevel(bus, routerLevel) ? TbtSyncResult::Set : TbtSyncResult::Failed;
}

bool RouterIsManaged(const SetupVariable& setup) {
  return setup.ThunderboltSupport != 0 && gTbtHostRouterStatus != RouterNeedsNothing;
}

}  // namespace

TbtSyncResult TbtSyncSecurityLevel(uint8_t wanted, uint8_t portSetting) {
  // Setup counts levels from 1; a level of 0 has no router level to send.
  if (wanted == 0) return TbtSyncResult::Failed;
  const uint8_t bus = HostRouterBus(portSetting);
  const bool powerForced = PciFunction{bus, 0, 0}.Read<uint32_t>(IdentityRegister) == RouterGone;
  if (powerForced) ForcePowerOn();
  const TbtSyncResult result = SyncPowered(bus, wanted);
  if (powerForced) {
    ForcePowerOff();
    PmTimerStall(100 * Milliseconds);
  }
  return result;
}

void TbtSetSecurityLevel(uint8_t portSetting, uint8_t level) {
  if (level == 0) return;
  const auto routerLevel = static_cast<uint8_t>(level - 1);
  PostCode(routerLevel);
  const uint8_t bus = HostRouterBus(portSetting);
  ForcePowerOn();
  SendLevel(bus, routerLevel);
  ForcePowerOff();
}

EFI_STATUS ThunderboltStatusHook() {
  gEntrySetup = ReadVariable<SetupVariable>(SetupVariableName, SetupVariableGuid).ValueOr(SetupVariable{});
  uint8_t status[2] = {};
  const bool known = static_cast<bool>(ReadVariableInto(TbtHostRouterStatusName, TbtHostRouterStatusGuid, status));
  gTbtHostRouterStatus = known ? status[0] : 0;
  if (!RouterIsManaged(*gEntrySetup)) return EFI_SUCCESS;
  TbtSyncSecurityLevel(gEntrySetup->ThunderboltSecurityLevel, gEntrySetup->ThunderboltPort);
  return EFI_SUCCESS;
}

EFI_STATUS ThunderboltChangeResetHook() {
  const auto setup = ReadVariable<SetupVariable>(SetupVariableName, SetupVariableGuid);
  if (!setup || !RouterIsManaged(*setup)) return EFI_SUCCESS;
  const TbtSyncResult result = TbtSyncSecurityLevel(setup->ThunderboltSecurityLevel, setup->ThunderboltPort);
  const SetupVariable entry = gEntrySetup.value_or(SetupVariable{});
  bool reset = setup->ThunderboltWake != entry.ThunderboltWake || setup->ThunderboltPort != entry.ThunderboltPort;
  if (result == TbtSyncResult::Set) {
    TbtSetSecurityLevel(setup->ThunderboltPort, setup->ThunderboltSecurityLevel);
    reset = true;
  }
  if (reset) gRuntimeServices->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  return EFI_SUCCESS;
}

}  // namespace foyer
