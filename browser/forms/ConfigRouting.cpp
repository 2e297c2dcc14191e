#include "browser/forms/ConfigRouting.h"

#include "browser/forms/Callbacks.h"
#include "core/lib/Hex.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/uefi/HiiConfigRouting.h"
#include "platform/uefi/HiiDatabase.h"

namespace foyer {
namespace {

using Text = std::u16string_view;

bool IsNameValue(const VariableRecord& variable) { return Has(variable.Flags, VariableFlags::NameValue); }

Result<EFI_HANDLE> FindDriver(EFI_HII_HANDLE handle) {
  EFI_HANDLE driver = nullptr;
  TRY(gHii.Database->GetPackageListHandle(gHii.Database, handle, &driver));
  return driver;
}

Result<String> WithOffsetWidth(Text header, size_t offset, size_t width) {
  return Format(u"%s&OFFSET=%x&WIDTH=%x", header, offset, width);
}

/// What follows the keys, each searched for behind the one before it.
Result<Text> TextAfter(Text text, std::initializer_list<Text> keys) {
  for (const Text key : keys) {
    const size_t at = text.find(key);
    if (at == Text::npos) return EFI_NOT_FOUND;
    text.remove_prefix(at + key.size());
  }
  return text;
}

/// A name/value store passes anything wider than a number as a text.
Result<Buffer> DecodeNameValue(Text digits, size_t width) {
  if (width <= sizeof(uint64_t)) return HexStringToBuffer(digits);
  return Buffer::Copy(ContentBytes(TRY(ConfigHexToString(digits))));
}

Result<Buffer> DecodeResponse(const VariableRecord& variable, Text response, size_t width) {
  if (!response.starts_with(u"GUID=")) return EFI_NOT_FOUND;
  const Text body = TRY(TextAfter(response, {u"&NAME=", u"&PATH="}));
  if (!IsNameValue(variable)) return HexStringToBuffer(TRY(TextAfter(body, {u"&OFFSET=", u"&WIDTH=", u"&VALUE="})));
  const String key = TRY(Format(u"&%s=", FieldText(variable.Name)));
  return DecodeNameValue(TRY(TextAfter(body, {key})), width);
}

Result<String> ExtractConfig(const VariableRecord& variable, const String& request) {
  // No question is being asked about, so a driver that names no variable to `BrowserCallback` reaches none.
  const DriverCall call(variable.HiiHandle, NoVariable);
  const CHAR16* progress = nullptr;
  CHAR16* results = nullptr;
  if (IsNameValue(variable)) {
    const auto* driver = TRY(FindConfigAccess(variable.HiiHandle));
    TRY(driver->ExtractConfig(driver, request.CStr(), &progress, &results));
  } else {
    TRY(gHii.Routing->ExtractConfig(gHii.Routing, request.CStr(), &progress, &results));
  }
  return String::Adopt(results);
}

EFI_STATUS RouteConfig(EFI_HII_HANDLE handle, const String& configuration) {
  const DriverCall call(handle, NoVariable);
  const CHAR16* progress = nullptr;
  return gHii.Routing->RouteConfig(gHii.Routing, configuration.CStr(), &progress);
}

}  // namespace

Result<EFI_HII_CONFIG_ACCESS_PROTOCOL*> FindConfigAccess(EFI_HII_HANDLE handle) {
  auto* access = HandleProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>(TRY(FindDriver(handle)));
  if (access == nullptr) return EFI_UNSUPPORTED;
  return access;
}

Result<DevicePathView> GetHiiHandleDevicePath(EFI_HII_HANDLE handle) {
  return DevicePathView::OfHandle(TRY(FindDriver(handle)));
}

Result<String> BuildConfigHeader(const VariableRecord& variable) {
  const String path = TRY(BufferToConfigHex(TRY(GetHiiHandleDevicePath(variable.HiiHandle)).Bytes()));
  const String guid = TRY(BufferToConfigHex(BytesOf(variable.VendorGuid)));
  const String name = TRY(StringToConfigHex(FieldText(variable.Name)));
  return Format(u"GUID=%s&NAME=%s&PATH=%s", guid.View(), name.View(), path.View());
}

Result<Buffer> ReadVariableThroughHii(const VariableRecord& variable, size_t offset, size_t width) {
  const String header = TRY(BuildConfigHeader(variable));
  const String request = TRY(IsNameValue(variable) ? Format(u"%s&%s", header.View(), FieldText(variable.Name))
                                                   : WithOffsetWidth(header, offset, width));
  Buffer value = TRY(DecodeResponse(variable, TRY(ExtractConfig(variable, request)), width));
  TRY(value.Resize(width));
  return value;
}

EFI_STATUS WriteVariableThroughHii(const VariableRecord& variable, ByteSpan data) {
  const String header = TRY(BuildConfigHeader(variable));
  if (IsNameValue(variable)) {
    const String value = TRY(ValueToConfigHex(data));
    return RouteConfig(variable.HiiHandle,
                       TRY(Format(u"%s&%s=%s&", header.View(), FieldText(variable.Name), value.View())));
  }
  String configuration = TRY(WithOffsetWidth(header, 0, data.size()));
  TRY(configuration.Append(u"&VALUE="));
  TRY(configuration.Append(TRY(BufferToHexString(data))));
  return RouteConfig(variable.HiiHandle, configuration);
}

Result<String> BlockToConfigString(const VariableRecord& variable, ByteSpan block, Text header) {
  if (IsNameValue(variable)) return EFI_UNSUPPORTED;
  const String request = TRY(WithOffsetWidth(header, 0, variable.Size));
  Buffer whole = TRY(Buffer::WithSize(variable.Size));
  CopyBytes(whole, block);
  const CHAR16* progress = nullptr;
  CHAR16* configuration = nullptr;
  TRY(gHii.Routing->BlockToConfig(gHii.Routing, request.CStr(), whole.data(), whole.size(), &configuration, &progress));
  return String::Adopt(configuration);
}

Result<Buffer> ParseConfigValueString(Text configuration) {
  const Text widthDigits = TRY(TextAfter(configuration, {u"&WIDTH="}));
  if (CountHexDigits(widthDigits) == 0) return EFI_INVALID_PARAMETER;
  const size_t width = std::min<size_t>(NumberFromBytes(TRY(HexStringToBuffer(widthDigits))), UINT16_MAX);
  Buffer value = TRY(HexStringToBuffer(TRY(TextAfter(widthDigits, {u"&VALUE="}))));
  if (value.size() < width) TRY(value.Resize(width));
  return value;
}

EFI_STATUS RouteActionConfig(const ControlRecord& control) {
  if (control.Opcode == nullptr) return EFI_UNSUPPORTED;
  if (control.Opcode->Length != sizeof(EFI_IFR_ACTION)) return EFI_SUCCESS;
  const EFI_STRING_ID token = ReadOpcode<EFI_IFR_ACTION>(control.Opcode).QuestionConfig;
  const String configuration = token != 0 ? HiiGetString(control.HiiHandle, token) : String();
  return configuration.empty() ? EFI_SUCCESS : RouteConfig(control.HiiHandle, configuration);
}

}  // namespace foyer
