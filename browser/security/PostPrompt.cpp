#include "browser/security/PostPrompt.h"

#include "core/HookTable.h"
#include "core/lib/Event.h"
#include "core/lib/Services.h"
#include "core/post/PostImage.h"
#include "core/post/TextScreen.h"
#include "graphics/screen/Screen.h"
#include "ui/GraphicsSession.h"

namespace foyer {

void RunPostPrompt(FunctionRef<void()> dialogue) {
  const ApplicationTpl level;
  if (gGraphicsScreen.IsRunning()) return dialogue();

  CallCheckHotkeysHook();
  ResetConsoleInput();
  ResizeTextScreen(FullTextScreen);
  StopImageAnimations();
  // Without a screen the dialogue fails as if it had been cancelled.
  static_cast<void>(StartGraphicsScreen());
  dialogue();
  StopGraphicsScreen();
}

}  // namespace foyer
