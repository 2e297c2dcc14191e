// A fixture that shows a test's own forms on the setup screen, as another driver would through the form browser.
#pragma once

#include <gmock/gmock.h>

#include "core/lib/Services.h"
#include "platform/uefi/FormBrowser2.h"
#include "tests/firmware/Machine.h"
#include "tests/support/FormDriver.h"

namespace foyer::test {

class ShownForms : public testing::Test {
 protected:
  static constexpr EFI_GUID Guid = "6B0E7C52-41D9-4A38-9F15-C2D87A30E6B4"_guid;

  /// Boots the machine, and shows the forms as they are now.
  Machine& Show() {
    pc.StartDriver();
    driver.Publish(forms);
    return ShowAgain();
  }

  /// With `second`, that driver's forms get the next tab.
  Machine& ShowAgain(const FormDriver* second = nullptr) {
    return pc.Run([=, this] {
      const auto* browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
      const EFI_HII_HANDLE handles[] = {driver.Handle(), second != nullptr ? second->Handle() : nullptr};
      browser->SendForm(browser, handles, second != nullptr ? 2 : 1, nullptr, 0, nullptr, nullptr);
    });
  }

  /// A question on one byte of the driver's block, with the options "Off" and "On".
  tools::Item Switch(const tools::Block& in, const std::string& prompt, size_t offset = 0) const {
    return in.OneOf(prompt, store.At(offset, 1)).Options({"Off", "On"});
  }

  /// "Row 01", "Row 02" and so on.
  static std::string RowName(int number) { return (number < 10 ? "Row 0" : "Row ") + std::to_string(number); }

  void AddRows(const tools::Block& in, int first, int last) const {
    for (int number = first; number <= last; ++number) {
      Switch(in, RowName(number), number).Help("Help for " + RowName(number));
    }
  }

  /// What the driver's block holds after F10.
  const Bytes& Saved() {
    pc.Press(Key::F10).Answer(u"Yes");
    return driver.Block;
  }

  Machine pc;
  FormDriver driver;
  tools::FormSet forms{Guid, "Top"};
  tools::VarStore store = forms.BufferStore("Data", Guid, driver.Block.size());
  tools::Block page = forms.Form(1, "Top");
};

}  // namespace foyer::test
