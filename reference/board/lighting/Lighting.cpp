/*
 * Drives the case lighting's setup page: it registers the forms, moves settings between the
 * browser and the stored variable, and publishes the power that the current look would draw.
 * ExtractConfig and RouteConfig serve loading and saving, while Callback reacts to edits in
 * progress without storing them. Until a scan has swapped in the second set of forms, the driver
 * health protocol reports that configuration is required. The database, routing and form handles
 * that these functions share are set up once by StartLighting.
 */
#include "reference/board/lighting/Lighting.h"

#include "core/lib/BrowserData.h"
#include "core/lib/Debug.h"
#include "core/lib/Hex.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "forms/LightingFormData.h"
#include "platform/uefi/ComponentName.h"
#include "platform/uefi/DevicePath.h"
#include "platform/uefi/DriverHealth.h"
#include "platform/uefi/FormBrowser2.h"
#include "platform/uefi/HiiConfigAccess.h"
#include "platform/uefi/HiiConfigRouting.h"
#include "platform/uefi/HiiDatabase.h"
#include "reference/board/security/SecurityDrivers.h"

namespace foyer::reference {
namespace {

using Text = std::u16string_view;

constexpr struct [[gnu::packed]] {
  VENDOR_DEVICE_PATH Vendor{NodeHeader<VENDOR_DEVICE_PATH>(), LightingGuid};
  END_DEVICE_PATH End{NodeHeader<END_DEVICE_PATH>()};
} DriverPath;

constinit EFI_HII_HANDLE gForms = nullptr;
constinit EFI_HII_DATABASE_PROTOCOL* gDatabase = nullptr;
constinit EFI_HII_CONFIG_ROUTING_PROTOCOL* gRouting = nullptr;

const EFI_HII_PACKAGE_LIST_HEADER* AsList(const uint8_t* bytes) {
  return reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(bytes);
}

constinit int gTemperature = RoomTemperature;
/// Until a scan has found the strips, the controller asks to be configured.
constinit bool gScanned = false;
constinit EFI_HANDLE gController = nullptr;

// Rewrites the string behind the temperature's token in every language, so the form shows the new
// text without being rebuilt.
EFI_STATUS ShowTemperature() {
  const String text = TRY(Format(u"%d \u00B0C", gTemperature));
  return SetHiiStringAllLanguages(gForms, LightingTemperatureToken, text.CStr()) != NoString ? EFI_SUCCESS
                                                                                             : EFI_OUT_OF_RESOURCES;
}

LightingSettings ReadSettings() { return ReadVariable<LightingSettings>(u"Lighting", LightingGuid).ValueOr(); }

EFI_STATUS PublishPowerDraw(const LightingLook& look) {
  // Off draws nothing, whatever brightness is still stored with it.
  const uint16_t milliwatts = look.Effect == LightingEffect::Off ? 0 : look.Brightness * MilliwattsPerPercent;
  // The variable is written before the event group is signalled, so whoever is woken reads the new
  // figure.
  TRY(WriteVariable(u"LightingPower", LightingGuid, VolatileBoot, BytesOf(milliwatts)));
  return SignalEventGroup(LightingGuid);
}

/// What stands behind the header: ranges of the buffer store, or one name.
Text BodyOf(Text configuration) {
  // The header ends at the first ampersand after PATH=, so "GUID=1&NAME=2&PATH=3&OFFSET=0&WIDTH=2"
  // gives "OFFSET=0&WIDTH=2". Without a body the result is empty, which NamedValue turns down. The
  // view points into the caller's string, which lets body.end() serve as the progress pointer.
  const size_t at = configuration.find(u'&', configuration.find(u"PATH="));
  return at != Text::npos ? configuration.substr(at + 1) : Text();
}

// The span points into the settings passed in, so writing through it changes the caller's copy.
Result<MutableByteSpan> NamedValue(LightingSettings& settings, Text name) {
  if (name == u"Rate") return MutableBytesOf(settings.Rate);
  if (name == u"Profile") return MutableBytesOf(settings.Profile);
  return EFI_NOT_FOUND;
}

EFI_STATUS ExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* request, const CHAR16** progress,
                         CHAR16** results) {
  *progress = request;
  if (request == nullptr) return EFI_NOT_FOUND;
  LightingSettings settings = ReadSettings();
  const Text body = BodyOf(request);
  if (body.starts_with(u"OFFSET=")) {
    // Offsets address the Look member alone; Rate and Profile are reached by name.
    return gRouting->BlockToConfig(gRouting, request, BytesOf(settings.Look).data(), sizeof(settings.Look), results,
                                   progress);
  }
  // An unknown name returns here, with progress still at the start of the request. Otherwise the
  // answer is the request itself with an equals sign and the value's digits added, in a buffer
  // that is handed over to the caller.
  const String digits = TRY(ValueToConfigHex(TRY(NamedValue(settings, body))));
  *results = TRY(Format(u"%s=%s", request, digits.View())).Release();
  *progress = body.end();
  return EFI_SUCCESS;
}

EFI_STATUS StoreNamedValue(LightingSettings& settings, Text body) {
  const size_t equals = body.find(u'=');
  if (equals == Text::npos) return EFI_INVALID_PARAMETER;
  const MutableByteSpan value = TRY(NamedValue(settings, body.substr(0, equals)));
  const Text digits = body.substr(equals + 1);
  // Cleared first, so that a shorter new value leaves none of the old one behind it. If the digits
  // then fail to parse, RouteConfig returns before storing, and the saved value is untouched.
  Wipe(value);
  // Values of up to eight bytes are read as a hexadecimal number, longer ones as text encoded in
  // hexadecimal.
  if (value.size() <= sizeof(uint64_t)) {
    CopyBytes(value, TRY(HexStringToBuffer(digits)));
  } else {
    CopyBytes(value, ContentBytes(TRY(ConfigHexToString(digits))));
  }
  return EFI_SUCCESS;
}

EFI_STATUS RouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* configuration, const CHAR16** progress) {
  if (configuration == nullptr) return EFI_INVALID_PARAMETER;
  *progress = configuration;
  // Begins with what is stored, because a configuration string may carry just one value or part of
  // the look; the rest is written back unchanged.
  LightingSettings settings = ReadSettings();
  const Text body = BodyOf(configuration);
  if (body.starts_with(u"OFFSET=")) {
    // Tells ConfigToBlock how large the block is, so that it can refuse offsets beyond the look.
    UINTN size = sizeof(settings.Look);
    TRY(gRouting->ConfigToBlock(gRouting, configuration, MutableBytesOf(settings.Look).data(), &size, progress));
  } else {
    TRY(StoreNamedValue(settings, body));
    *progress = body.end();
  }
  return WriteVariable(u"Lighting", LightingGuid, PersistentBoot, BytesOf(settings));
}

/// The strips show an edit at once, before it is saved, and show the stored look again when it is discarded.
EFI_STATUS Preview() {
  LightingLook look = ReadSettings().Look;
  TRY(GetBrowserData(MutableBytesOf(look), &LightingGuid, u"Look"));
  return PublishPowerDraw(look);
}

/// Follows the look being edited, as the strips do.
EFI_STATUS ReadTemperature() {
  LightingLook look = ReadSettings().Look;
  TRY(GetBrowserData(MutableBytesOf(look), &LightingGuid, u"Look"));
  // Brightness adds a fifth of its value to room temperature: 100 gives 20 degrees more, and Off
  // gives none. Each call moves the reading one degree towards that ceiling, so it climbs and
  // falls gradually as the browser's timer calls again.
  const int ceiling = RoomTemperature + (look.Effect == LightingEffect::Off ? 0 : look.Brightness / 5);
  gTemperature += gTemperature < ceiling ? 1 : gTemperature > ceiling ? -1 : 0;
  return ShowTemperature();
}

// The browser is asked to leave once the choice has been made; for other actions its request is
// left as it was.
EFI_STATUS Leave(EFI_BROWSER_ACTION action, EFI_BROWSER_ACTION_REQUEST* request, EFI_BROWSER_ACTION_REQUEST how) {
  if (action != EFI_BROWSER_ACTION_CHANGED) return EFI_SUCCESS;
  *request = how;
  return EFI_SUCCESS;
}

/// The browser takes no form set while it shows one, and says so.
EFI_STATUS ShowAlone(EFI_BROWSER_ACTION action) {
  if (action != EFI_BROWSER_ACTION_CHANGED) return EFI_SUCCESS;
  const auto* browser = TRY(RequireProtocol<EFI_FORM_BROWSER2_PROTOCOL>());
  const EFI_STATUS status = browser->SendForm(browser, &gForms, 1, &LightingGuid, 0, nullptr, nullptr);
  // The outcome goes to the log and not to the browser, so a refused form does not make the
  // question itself fail.
  DebugPrint("lighting: SendForm: %r\n", status);
  return EFI_SUCCESS;
}

EFI_STATUS Callback(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t,
                    EFI_IFR_TYPE_VALUE*, EFI_BROWSER_ACTION_REQUEST* request) {
  switch (LightingQuestion(question)) {
    // Called when it is chosen, and from the browser's timer while the page shows.
    case LightingQuestion::ReadTemperature:
      return action == EFI_BROWSER_ACTION_CHANGING ? ReadTemperature() : EFI_SUCCESS;
    case LightingQuestion::ApplyAndLeave: return Leave(action, request, EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT);
    case LightingQuestion::UndoAndLeave: return Leave(action, request, EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT);
    case LightingQuestion::ShowAlone: return ShowAlone(action);
    default: break;
  }
  // The remaining questions let a change go ahead here and act on it when CHANGED follows.
  if (action == EFI_BROWSER_ACTION_CHANGING) return EFI_SUCCESS;
  if (LightingQuestion(question) == LightingQuestion::Scan) {
    if (action != EFI_BROWSER_ACTION_CHANGED) return EFI_UNSUPPORTED;
    // Replaces the forms under the same handle, so gForms stays valid for the browser and the
    // health protocol. gScanned is set after this succeeds; a failed update leaves the driver
    // asking for configuration.
    TRY(gDatabase->UpdatePackageList(gDatabase, gForms, AsList(ScannedPackageList)));
    gScanned = true;
    // The update can bring its own strings, so the temperature text is written again.
    return ShowTemperature();
  }
  // RETRIEVE comes when the browser has fetched a question's value, so the strips also follow
  // values that were loaded and not typed.
  return action == EFI_BROWSER_ACTION_CHANGED || action == EFI_BROWSER_ACTION_RETRIEVE ? Preview() : EFI_UNSUPPORTED;
}

constexpr EFI_HII_CONFIG_ACCESS_PROTOCOL ConfigAccess{ExtractConfig, RouteConfig, Callback};

EFI_STATUS GetHealthStatus(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child,
                           EFI_DRIVER_HEALTH_STATUS* health, EFI_DRIVER_HEALTH_HII_MESSAGE** messages,
                           EFI_HII_HANDLE* forms) {
  // A null controller asks about the driver as a whole and gets the same answer as the strips. The
  // controller has no children, so a child handle is refused.
  if (health == nullptr || child != nullptr || (controller != nullptr && controller != gController)) {
    return EFI_UNSUPPORTED;
  }
  *health = gScanned ? EfiDriverHealthStatusHealthy : EfiDriverHealthStatusConfigurationRequired;
  if (messages != nullptr) *messages = nullptr;
  // While a scan is due, the caller gets the forms in which the user can start it.
  if (forms != nullptr) *forms = gScanned ? nullptr : gForms;
  return EFI_SUCCESS;
}

EFI_STATUS Repair(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE, EFI_HANDLE, EFI_DRIVER_HEALTH_REPAIR_NOTIFY) {
  // The cure is the scan on the form, not an automatic repair.
  return EFI_UNSUPPORTED;
}

EFI_STATUS GetDriverName(EFI_COMPONENT_NAME2_PROTOCOL*, const CHAR8*, const CHAR16** name) {
  *name = u"Case Lighting Driver";
  return EFI_SUCCESS;
}

EFI_STATUS GetControllerName(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child, const CHAR8*,
                             const CHAR16** name) {
  if (controller != gController || child != nullptr) return EFI_UNSUPPORTED;
  *name = u"Case Light Strips";
  return EFI_SUCCESS;
}

constinit EFI_DRIVER_HEALTH_PROTOCOL gHealth = {GetHealthStatus, Repair};
constinit EFI_COMPONENT_NAME2_PROTOCOL gNames = {GetDriverName, GetControllerName, "en-US"};

}  // namespace

EFI_STATUS StartLighting() {
  // Both protocols are fetched before anything is installed, because the configuration functions
  // and the callback use these pointers unchecked.
  gRouting = TRY(RequireProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>());
  gDatabase = TRY(RequireProtocol<EFI_HII_DATABASE_PROTOCOL>());
  TRY(PublishPowerDraw(ReadSettings().Look));
  const EFI_HANDLE driver = TRY(InstallProtocol(EFI_DEVICE_PATH_PROTOCOL::Guid, &DriverPath));
  // The configuration access has to be on the handle before the forms are registered against it,
  // since the browser looks there for the functions behind a form's questions.
  TRY(InstallProtocol(ConfigAccess, driver));
  TRY(gDatabase->NewPackageList(gDatabase, AsList(UnscannedPackageList), driver, &gForms));
  // Set before the health and name protocols appear, as both compare the handles they are asked
  // about with it.
  gController = driver;
  TRY(InstallProtocol(gHealth, driver));
  TRY(InstallProtocol(gNames, driver));
  // Comes last, when this driver's health protocol is in place to be counted.
  return PublishDriverHealthCount();
}

}  // namespace foyer::reference
