// The phase that power-on has reached, which every part of the driver reads.
#pragma once

#include "platform/protocols/PostManager.h"

namespace foyer {

extern PostStatus gPostStatus;

/// False while setup owns the screen: other drivers' power-on messages are refused then.
extern bool gPostMessagesAllowed;

/// True while the quiet-boot logo stands in place of the text screen.
extern bool gQuietBoot;

}  // namespace foyer
