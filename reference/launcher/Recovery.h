// The board's early recovery, which runs before Foyer: when the firmware in the boot chip fails its seal, the board
// loads the recovery image from a USB stick and starts a recovery boot, in which Foyer programs that image.
#pragma once

namespace foyer::reference {

/// The recovery image's name, in the root of the stick.
inline constexpr char16_t RecoveryImageName[] = u"R5308.ROM";

/// Sets up a recovery boot when the boot chip's firmware is damaged and a stick holds an image: the hand-off list then
/// says so and names the image. Without either, the boot is a normal one.
void PrepareRecoveryBoot();

}  // namespace foyer::reference
