#include "browser/setup/MessageBox.h"

#include "ui/popups/MessageBox.h"

namespace foyer {

uint8_t ShowMessageBox(const MessageBoxDescriptor& descriptor, MessageBoxType type) {
  EFI_HII_HANDLE strings = descriptor.MessageHandle != nullptr ? descriptor.MessageHandle : OwnStringsHandle();
  const String title = HiiGetString(OwnStringsHandle(), descriptor.Title);
  return AskMessageBox(title, HiiGetString(strings, descriptor.Message), type).ValueOr(NoButton);
}

}  // namespace foyer
