// A logo as the board or a user's file gives it, drawn at power-on and handed to the operating system as the picture
// on the screen.
#include "core/post/BootGraphics.h"

#include <utility>

#include "core/lib/ByteReader.h"
#include "core/post/PostImage.h"
#include "graphics/image/BmpHeader.h"
#include "graphics/image/Decoders.h"
#include "platform/uefi/AcpiTable.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"

namespace foyer::test {
namespace {

using BootGraphicsTable = EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE;

/// The driver's tables, as an operating system reads them. The firmware's own, for the logo that it showed first, is
/// the board's to take away.
std::vector<Bytes> DriverTables(const Machine& pc) {
  std::vector<Bytes> tables = pc.Acpi.Tables("BGRT");
  std::erase_if(tables, [](const Bytes& table) {
    return table.size() >= sizeof(EFI_ACPI_DESCRIPTION_HEADER) &&
           std::string_view(reinterpret_cast<const char*>(Unpack<EFI_ACPI_DESCRIPTION_HEADER>(table).OemId), 6) ==
               "HOSTFW";
  });
  return tables;
}

/// The table that stands, which must be sound and show what the screen shows at the place it names.
void CheckTable(Machine& pc, Rect drawn) {
  const std::vector<Bytes> tables = DriverTables(pc);
  if (tables.size() > 1) Complain("more than one boot graphics table");
  if (tables.empty()) return;
  const Bytes& bytes = tables.front();
  uint8_t sum = 0;
  for (const uint8_t byte : bytes) sum += byte;
  if (bytes.size() != sizeof(BootGraphicsTable) || sum != 0) Complain("a boot graphics table that does not add up");
  const auto table = Unpack<BootGraphicsTable>(bytes);
  if (table.ImageOffsetX != uint32_t(drawn.X) || table.ImageOffsetY != uint32_t(drawn.Y)) {
    Complain("the picture is not where it was drawn");
  }

  const auto* file = reinterpret_cast<const uint8_t*>(table.ImageAddress);
  const auto header = Unpack<BmpHeader>({file, sizeof(BmpHeader)});
  const Resolution screen = pc.Display.Size();
  if (header.Width != uint32_t(drawn.Width) || header.Height != uint32_t(drawn.Height) ||
      drawn.X + drawn.Width > int(screen.Width) || drawn.Y + drawn.Height > int(screen.Height)) {
    Complain("the picture is not the size that was drawn on the screen");
  }
  if (header.FileSize < sizeof(BmpHeader) + header.RowStride() * header.Height) Complain("the file is cut short");
  const auto picture = DecodeBmp({file, header.FileSize});
  if (!picture) Complain("the picture cannot be read");
  const std::vector<uint32_t> shown = pc.Display.Capture(drawn.X, drawn.Y, drawn.Width, drawn.Height);
  for (size_t i = 0; i < shown.size(); ++i) {
    if ((picture->Pixels[i] & 0xFFFFFF) != shown[i]) Complain("the picture is not what the screen shows");
  }
}

/// The alignment, the offsets, then the picture.
FUZZ_TARGET(BootGraphics, input) {
  Machine& pc = SharedFirmware();
  // A few bytes can ask for gigabytes, which only slows the search down.
  const auto capacity = std::exchange(pc.Pool.Capacity, 32 << 20);
  const Census before = pc.TakeCensus();
  ByteReader in(input);
  const ImagePlacement placement = {.Alignment = static_cast<ImageAlignment>(in.Read<uint8_t>().ValueOr() % 10),
                                    .X = in.Read<int16_t>().ValueOr(),
                                    .Y = in.Read<int16_t>().ValueOr()};
  StartTrackingDrawnArea();
  static_cast<void>(DrawImage(in.Rest(), placement, ModeChange::Forbidden));
  const Rect drawn = TrackedDrawnArea().Bounds;
  PublishScreenAsBgrt();
  if (drawn.Empty() && !DriverTables(pc).empty()) Complain("a boot graphics table without a picture");
  CheckTable(pc, drawn);
  // The operating system is told when the picture is gone.
  InvalidateBgrt();
  CheckTable(pc, drawn);
  for (const Bytes& table : DriverTables(pc)) {
    if (Unpack<BootGraphicsTable>(table).Displayed != 0) Complain("the table still says the picture is shown");
  }

  StopImageAnimations();
  RemoveBgrt();
  pc.Display.Blts.clear();
  pc.Pool.Capacity = capacity;
  if (pc.TakeCensus() != before) Complain("the picture or its table leaked");
}

}  // namespace
}  // namespace foyer::test
