/*
 * Puts a test's form set into the firmware's HII database and answers the browser's config access
 * calls for it from plain members. Publish comes first: it sets the handle that Update, Remove and
 * Text use and the device path that Header and DevicePathText read. The firmware then calls
 * captureless lambdas, which find their object through Of. Route writes the same Block and
 * NamedValues that Extract reads, so a saved value comes back on the next request.
 */
#include "tests/support/FormDriver.h"

#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "platform/uefi/DevicePath.h"
#include "platform/uefi/DevicePathToText.h"
#include "platform/uefi/HiiConfigRouting.h"
#include "platform/uefi/HiiDatabase.h"
#include "tests/firmware/kernel/Pool.h"

namespace foyer::test {
namespace {

using Access = EFI_HII_CONFIG_ACCESS_PROTOCOL;

EFI_HII_DATABASE_PROTOCOL* Database() { return LocateProtocol<EFI_HII_DATABASE_PROTOCOL>(); }
EFI_HII_CONFIG_ROUTING_PROTOCOL* Routing() { return LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>(); }

const EFI_HII_PACKAGE_LIST_HEADER* ListOf(const Bytes& bytes) {
  return reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(bytes.data());
}

std::string NameOf(EFI_BROWSER_ACTION action) {
  static constexpr const char* Names[] = {"CHANGING", "CHANGED", "RETRIEVE", "FORM_OPEN", "FORM_CLOSE"};
  return action < std::size(Names) ? Names[action] : "DEFAULT";
}

std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof(text), "%0*x", digits, value);
  return text;
}

/// What stands behind the header.
std::u16string BodyOf(const std::u16string& configuration) {
  // The search starts at PATH= because the header has separators of its own:
  // "GUID=..&NAME=..&PATH=01&OFFSET=0" gives "OFFSET=0", and a bare header gives an empty text.
  const size_t at = configuration.find(u'&', configuration.find(u"PATH="));
  return at != std::u16string::npos ? configuration.substr(at + 1) : u"";
}

}  // namespace

// The cast holds only while Protocol is the first member of Interface, so that both share one
// address.
FormDriver& FormDriver::Of(const Access* protocol) { return *reinterpret_cast<const Interface*>(protocol)->Driver; }

// The firmware is given the addresses of members, so this object must outlive their use.
void FormDriver::Publish(const Bytes& packageList) {
  interface_.Driver = this;
  interface_.Protocol = {[](const Access* self, const CHAR16* request, const CHAR16** progress, CHAR16** results) {
                           return Of(self).Extract(request, progress, results);
                         },
                         [](const Access* self, const CHAR16* configuration, const CHAR16** progress) {
                           return Of(self).Route(configuration, progress);
                         },
                         [](const Access* self, EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t type,
                            EFI_IFR_TYPE_VALUE* value, EFI_BROWSER_ACTION_REQUEST* request) {
                           return Of(self).Callback({action, question, type, value, request});
                         }};
  const VENDOR_DEVICE_PATH node{NodeHeader<VENDOR_DEVICE_PATH>(), {.Data4 = {0, 0, 0, 0, 0, 0, 0, number_}}};
  path_ = Pack(node, NodeHeader<END_DEVICE_PATH>());

  const EFI_HANDLE driver = *InstallProtocol(EFI_DEVICE_PATH_PROTOCOL::Guid, std::as_const(path_).data(), nullptr);
  // The protocol joins the handle before the package list names that handle, so whoever hears of
  // the new list can already call the driver.
  if (!InstallProtocol(interface_.Protocol, driver) ||
      Failed(Database()->NewPackageList(Database(), ListOf(packageList), driver, &handle_))) {
    Complain("the test's form set could not be published");
  }
}

void FormDriver::Update(const tools::FormSet& set) {
  if (Failed(Database()->UpdatePackageList(Database(), handle_, ListOf(set.PackageList())))) {
    Complain("the test's form set could not be updated");
  }
}

// Only the package list goes: the protocols stay installed, and handle_ keeps a value that no
// longer names a list.
void FormDriver::Remove() { Database()->RemovePackageList(Database(), handle_); }

std::u16string FormDriver::Text(EFI_STRING_ID token) const {
  return std::u16string(HiiGetString(handle_, token).View());
}

std::u16string FormDriver::Header(const EFI_GUID& vendor, std::u16string_view name) const {
  std::string header = "GUID=";
  for (const uint8_t byte : Pack(vendor)) header += Hex(byte, 2);
  header += "&NAME=";
  // Four digits for each UTF-16 unit: "Setup" becomes 00530065007400750070.
  for (const uint16_t character : name) header += Hex(character, 4);
  header += "&PATH=";
  for (const uint8_t byte : path_) header += Hex(byte, 2);
  return tools::FromUtf8(header);
}

std::string FormDriver::DevicePathText() const {
  const auto* path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(path_.data());
  return tools::ToUtf8(
      String::Adopt(LocateProtocol<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>()->ConvertDevicePathToText(path, false, false)));
}

EFI_STATUS FormDriver::Extract(const CHAR16* request, const CHAR16** progress, CHAR16** results) {
  const std::u16string text = Extracted.emplace_back(request);
  std::optional<std::u16string> answer = OnExtract ? OnExtract(text) : std::nullopt;
  if (!answer && text.contains(u"&OFFSET=")) {
    return Routing()->BlockToConfig(Routing(), request, Block.data(), Block.size(), results, progress);
  }
  // What follows the header is looked up whole, as one name. Checking first also keeps the lookup
  // below from adding an empty entry. With "0035" stored, a request ending in "&Speed" is answered
  // by itself plus "=0035", in pool memory that the caller frees.
  if (!answer && !NamedValues.contains(BodyOf(text))) return EFI_NOT_FOUND;
  *progress = request + text.size();
  *results = The<Pool>().Duplicate(answer ? *answer : text + u"=" + NamedValues[BodyOf(text)]);
  return *results != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS FormDriver::Route(const CHAR16* configuration, const CHAR16** progress) {
  const std::u16string body = BodyOf(Routed.emplace_back(configuration));
  if (body.starts_with(u"OFFSET=")) {
    UINTN size = Block.size();
    return Routing()->ConfigToBlock(Routing(), configuration, Block.data(), &size, progress);
  }
  const size_t equals = body.find(u'=');
  // For "Speed=0035&X=1", equals is 5 and the separator is at 10, so 10 - 5 - 1 = 4 digits are
  // kept. With no separator the length is huge, and substr stops at the end.
  NamedValues[body.substr(0, equals)] = body.substr(equals + 1, body.find(u'&') - equals - 1);
  *progress = configuration + Routed.back().size();
  return EFI_SUCCESS;
}

EFI_STATUS FormDriver::Callback(const DriverCallback& call) {
  std::string line = NameOf(call.Action) + " " + std::to_string(call.Question);
  // Numbers and booleans are read at the union's full width, so a narrower value shows correctly
  // only if its upper bytes are zero.
  if (call.Type <= EFI_IFR_TYPE_BOOLEAN) line += " = " + std::to_string(call.Value->u64);
  if (call.Type == EFI_IFR_TYPE_STRING) line += " = " + tools::ToUtf8(Text(call.Value->string));
  Calls.push_back(line);
  if (OnCallback) return OnCallback(call);
  return call.Action <= EFI_BROWSER_ACTION_CHANGED ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

}  // namespace foyer::test
