// A driver of a test's own: it publishes a form set, keeps its values, and records what the browser asks of it.
#pragma once

#include <functional>
#include <map>

#include "platform/uefi/HiiConfigAccess.h"
#include "tests/firmware/Common.h"
#include "tools/forms/Forms.h"

namespace foyer::test {

struct DriverCallback {
  EFI_BROWSER_ACTION Action;
  EFI_QUESTION_ID Question;
  uint8_t Type;
  EFI_IFR_TYPE_VALUE* Value;
  EFI_BROWSER_ACTION_REQUEST* Request;
};

class FormDriver {
 public:
  /// Drivers are told apart by `number`, which is the last byte of their device path.
  explicit FormDriver(uint8_t number = 1) : number_(number) {}
  FormDriver(const FormDriver&) = delete;

  /// The firmware must be on. Publish again after every power-on.
  void Publish(const tools::FormSet& set) { Publish(set.PackageList()); }
  void Publish(const Bytes& packageList);
  void Update(const tools::FormSet& set);
  void Remove();

  EFI_HII_HANDLE Handle() const { return handle_; }
  std::u16string Text(EFI_STRING_ID token) const;
  /// "GUID=...&NAME=...&PATH=..." of one of its stores.
  std::u16string Header(const EFI_GUID& vendor, std::u16string_view name) const;
  std::string DevicePathText() const;

  /// Every buffer store is this one block.
  Bytes Block = Bytes(64);
  /// The digits of each name of its name/value stores.
  std::map<std::u16string, std::u16string> NamedValues;

  /// Without one, CHANGING and CHANGED succeed and all else is EFI_UNSUPPORTED.
  std::function<EFI_STATUS(const DriverCallback&)> OnCallback;
  /// Runs before a request is answered; a text that it gives is the answer.
  std::function<std::optional<std::u16string>(const std::u16string& request)> OnExtract;

  /// One line for each callback: "CHANGING 7 = 2". Only numbers and texts show their value.
  std::vector<std::string> Calls;
  std::vector<std::u16string> Extracted, Routed;

 private:
  struct Interface {
    EFI_HII_CONFIG_ACCESS_PROTOCOL Protocol;
    FormDriver* Driver;
  };

  static FormDriver& Of(const EFI_HII_CONFIG_ACCESS_PROTOCOL* protocol);
  EFI_STATUS Extract(const CHAR16* request, const CHAR16** progress, CHAR16** results);
  EFI_STATUS Route(const CHAR16* configuration, const CHAR16** progress);
  EFI_STATUS Callback(const DriverCallback& call);

  uint8_t number_;
  Interface interface_{};
  Bytes path_;
  EFI_HII_HANDLE handle_ = nullptr;
};

}  // namespace foyer::test
