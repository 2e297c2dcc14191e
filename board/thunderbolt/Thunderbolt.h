// Keeps the Thunderbolt host router's security level in step with the `Setup` variable, at setup entry and at a setup
// exit that resets.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// The variable by which the router's driver says that the router needs nothing from setup.
inline constexpr EFI_GUID TbtHostRouterStatusGuid = "BA1D893B-803E-4B26-A3DE-585703FF7BD6"_guid;
inline constexpr CHAR16 TbtHostRouterStatusName[] = u"TbtHRStatusVar";

enum class TbtSyncResult : uint8_t { AlreadyRight, Set, Failed };

/// `wanted` counts from 1, as setup offers it; the router counts from 0.
TbtSyncResult TbtSyncSecurityLevel(uint8_t wanted, uint8_t portSetting);
void TbtSetSecurityLevel(uint8_t portSetting, uint8_t level);

/// Brings the router to the level in `Setup`, and keeps that `Setup` for the exit.
EFI_STATUS ThunderboltStatusHook();
/// Resets the machine when the level or the router's port changed; returns only when no reset is needed.
EFI_STATUS ThunderboltChangeResetHook();

}  // namespace foyer
