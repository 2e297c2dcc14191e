// Disks with ATA security: unlocking them at power-on, and their passwords in setup.
#pragma once

#include "core/lib/String.h"
#include "platform/protocols/HddSecurity.h"

namespace foyer {

/// The disk whose state was read last, which is the one that setup's password questions mean. A disk keeps its number
/// until the boot, and the number of one that has gone names no disk.
extern size_t gSelectedHddIndex;

/// Arms the unlock prompts. Always false: nothing has been drawn yet.
bool HddSecurityHookInit();

/// The model name; empty when there is no such disk.
std::u16string_view GetHddName(size_t disk);

/// Selects the disk, and puts its state into the cached disk-security variable and into `IDESecDev`.
void RefreshHddSecurityVariable(size_t disk);

/// Passwords are taken in upper case. EFI_ACCESS_DENIED when the disk refuses.
EFI_STATUS HddUnlock(std::u16string_view password, size_t disk, HddPasswordType type);
/// An empty password removes the one with which the disk was last unlocked. EFI_UNSUPPORTED, once it has said so,
/// for a disk without the security feature set; EFI_ACCESS_DENIED when the disk refuses, or the password is longer
/// than a disk takes.
EFI_STATUS HddSetPassword(size_t disk, std::u16string_view password, HddPasswordType type);

/// Forgets every password, ends the prompts and freezes the disks.
void HddSecurityBeforeBoot();

}  // namespace foyer
