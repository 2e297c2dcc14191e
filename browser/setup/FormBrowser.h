// The form browser protocol, through which other drivers show their forms and reach the values being edited.
#pragma once

#include <span>

#include "platform/uefi/Base.h"

namespace foyer {

/// The handles with forms that the running `SendForm` was given; empty when none runs.
std::span<const EFI_HII_HANDLE> SendFormHandles();
/// The form set that it asked for, or null.
const EFI_GUID* SendFormSetGuid();

/// While this is clear, `BrowserCallback` refuses to change values.
extern bool gBrowserCallbackWritable;

/// Puts the protocol on `handle`, in place of one that another driver installed earlier. When ours cannot be
/// installed, the other one is put back.
EFI_STATUS InstallFormBrowser(EFI_HANDLE handle);
/// Takes ours away again, and puts back the one that it replaced.
void UninstallFormBrowser();

}  // namespace foyer
