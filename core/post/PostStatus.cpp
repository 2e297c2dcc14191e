#include "core/post/PostStatus.h"

namespace foyer {

constinit PostStatus gPostStatus = PostStatus::Initialized;
constinit bool gPostMessagesAllowed = true;
constinit bool gQuietBoot = false;

}  // namespace foyer
