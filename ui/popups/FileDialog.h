// A file browser on its own over the screen, and the service that offers it to other drivers.
#pragma once

#include "ui/popups/FileBrowser.h"

namespace foyer {

/// Runs the browser until a file was saved or loaded (EFI_SUCCESS) or the user left (EFI_ABORTED). It starts a screen
/// when none is running.
EFI_STATUS RunFileDialog(FileBrowserMode mode, std::u16string_view pattern, FileBrowserOwner& owner);

/// Installs `FileDialogProtocol`.
void InstallFileDialogProtocol();

}  // namespace foyer
