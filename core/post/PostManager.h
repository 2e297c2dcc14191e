// The post-manager protocol, and those of its operations that the driver uses itself.
#pragma once

#include "platform/protocols/PostManager.h"

namespace foyer {

extern const PostManagerProtocol gPostManager;

/// A line on the text screen. EFI_UNSUPPORTED while setup runs.
EFI_STATUS PostMgrShowPostMessage(const CHAR16* message);

}  // namespace foyer
