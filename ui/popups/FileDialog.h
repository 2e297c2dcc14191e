// A file browser on its own over the screen.
#pragma once

#include "ui/popups/FileBrowser.h"

namespace foyer {

/// Runs the browser until it is done (EFI_SUCCESS: a file was saved or loaded, or Exit was chosen) or left with Esc
/// (EFI_ABORTED). It starts a screen when none is running. The browser's own messages carry the title, when there is
/// one.
EFI_STATUS RunFileDialog(FileBrowserMode mode, std::u16string_view pattern, FileBrowserOwner& owner,
                         std::u16string_view messageTitle = {});

}  // namespace foyer
