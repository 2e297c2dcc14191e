// The Tools tab's items that start the driver installer, the copy of the support disc's drivers and the internet
// update of the firmware.
#include "core/lib/Services.h"
#include "platform/protocols/Kitloader.h"
#include "platform/protocols/Skyburn.h"
#include "reference/board/setup/SetupDriver.h"

namespace foyer::reference {
namespace {

EFI_STATUS DownloadLanDriver() { return TRY(RequireProtocol<KitloaderProtocol>())->DownloadLanDriver(); }

EFI_STATUS DownloadSataDriver() { return TRY(RequireProtocol<KitloaderProtocol>())->DownloadSataDriver("sata"); }

EFI_STATUS CopySataDriver() { return TRY(RequireProtocol<CopyDriverProtocol>())->Run(); }

EFI_STATUS UpdateFirmwareOnline() { return TRY(RequireProtocol<SkyburnProtocol>())->Run(); }

}  // namespace

EFI_STATUS StartOnlineItems() {
  TRY(OnQuestion(BoardQuestion::KitloaderLan, DownloadLanDriver));
  TRY(OnQuestion(BoardQuestion::KitloaderSata, DownloadSataDriver));
  TRY(OnQuestion(BoardQuestion::Skyburn, UpdateFirmwareOnline));
  return OnQuestion(BoardQuestion::CopyDriver, CopySataDriver);
}

}  // namespace foyer::reference
