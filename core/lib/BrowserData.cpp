#include "core/lib/BrowserData.h"

#include "core/lib/Services.h"
#include "core/lib/String.h"
#include "platform/uefi/FormBrowser2.h"
#include "platform/uefi/HiiConfigRouting.h"

namespace foyer {
namespace {

/// The browser's results have no header, and the routing protocol takes no string without one.
constexpr std::u16string_view DummyHeader = u"GUID=00000000000000000000000000000000&NAME=0000&PATH=00&";

struct BrowserProtocols {
  EFI_FORM_BROWSER2_PROTOCOL* Browser;
  EFI_HII_CONFIG_ROUTING_PROTOCOL* Routing;
};

Result<BrowserProtocols> LocateBrowserProtocols() {
  const BrowserProtocols found{LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>(),
                               LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>()};
  if (found.Browser == nullptr || found.Routing == nullptr) return EFI_NOT_FOUND;
  return found;
}

/// The browser's values behind the dummy header; a null string when it holds none.
Result<String> RetrieveResults(EFI_FORM_BROWSER2_PROTOCOL* browser, const EFI_GUID* vendor, const CHAR16* name) {
  UINTN size = 0;
  const EFI_STATUS probed = browser->BrowserCallback(browser, &size, nullptr, true, vendor, name);
  if (probed != EFI_BUFFER_TOO_SMALL) {
    TRY(probed);
    return String();
  }
  String results = TRY(String::WithLength(DummyHeader.size() + (size + 1) / sizeof(CHAR16)));
  DummyHeader.copy(results.data(), DummyHeader.size());
  TRY(browser->BrowserCallback(browser, &size, results.data() + DummyHeader.size(), true, vendor, name));
  results.EndAtNul();
  return results;
}

/// Turns results into the request that they answer.
Result<String> StripConfigValues(std::u16string_view results) {
  String request;
  while (!results.empty()) {
    const std::u16string_view element = results.substr(0, results.find(u'&', 1));
    if (!element.starts_with(u"&VALUE=")) TRY(request.Append(element));
    results.remove_prefix(element.size());
  }
  return request;
}

}  // namespace

EFI_STATUS GetBrowserData(MutableByteSpan value, const EFI_GUID* vendor, const CHAR16* name) {
  const auto [browser, routing] = TRY(LocateBrowserProtocols());
  const String results = TRY(RetrieveResults(browser, vendor, name));
  if (results.IsNull()) return EFI_SUCCESS;
  UINTN size = value.size();
  const CHAR16* progress = nullptr;
  return routing->ConfigToBlock(routing, results.CStr(), value.data(), &size, &progress);
}

EFI_STATUS SetBrowserData(ByteSpan value, const EFI_GUID* vendor, const CHAR16* name) {
  const auto [browser, routing] = TRY(LocateBrowserProtocols());
  const String results = TRY(RetrieveResults(browser, vendor, name));
  if (results.IsNull()) return EFI_SUCCESS;
  const String request = TRY(StripConfigValues(results));

  CHAR16* made = nullptr;
  const CHAR16* progress = nullptr;
  TRY(routing->BlockToConfig(routing, request.CStr(), value.data(), value.size(), &made, &progress));
  String response = String::Adopt(made);
  UINTN size = (response.size() + 1) * sizeof(CHAR16);
  return browser->BrowserCallback(browser, &size, response.data(), false, vendor, name);
}

}  // namespace foyer
