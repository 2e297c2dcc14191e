#include "core/post/BootGraphics.h"

#include "core/lib/ByteReader.h"
#include "core/lib/Services.h"
#include "core/post/PostImage.h"
#include "graphics/image/BmpHeader.h"
#include "platform/uefi/AcpiTable.h"

namespace foyer {
namespace {

using BootGraphicsTable = EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE;

constinit BootGraphicsTable gBgrtTable = {
    .Header = {.Signature = AcpiName("BGRT"),
               .Length = sizeof(BootGraphicsTable),
               .Revision = 1,
               .OemId = {'T', 'U', 'N', 'D', 'R', 'A'},
               .OemTableId = AcpiName<uint64_t>("O R V"),
               .OemRevision = 0x01072009,
               .CreatorId = AcpiName("ORV "),
               .CreatorRevision = 0x00010013},
    .Version = 1,
};
/// Empty while no table is published.
constinit Buffer gBgrtImage;
constinit UINTN gBgrtKey = 0;

Result<Buffer> CaptureScreenToBmp(Rect area) {
  constexpr uint32_t BytesPerPixel = 3;
  const auto pixels = TRY(ReadScreenArea(area));
  const uint32_t width = area.Width;
  const uint32_t height = area.Height;
  const uint32_t padding = width % 4;
  // The size counts each row's padding as whole pixels, so it is a little more than the rows take.
  const uint32_t imageSize = (width + padding) * height * BytesPerPixel;
  const BmpHeader header = {
      .FileSize = uint32_t{sizeof(BmpHeader)} + imageSize, .Width = width, .Height = height, .ImageSize = imageSize};

  Buffer file = TRY(Buffer::WithSize(header.FileSize));
  uint8_t* out = file.data() + CopyBytes(file, BytesOf(header));
  for (size_t row = height; row-- > 0; out += padding) {
    for (const uint32_t& pixel : pixels.Span().subspan(row * width, width)) {
      __builtin_memcpy(out, &pixel, BytesPerPixel);
      out += BytesPerPixel;
    }
  }
  return file;
}

EFI_STATUS InstallTable() {
  auto* acpi = TRY(RequireProtocol<EFI_ACPI_TABLE_PROTOCOL>());
  uint8_t sum = 0;
  for (const uint8_t byte : BytesOf(gBgrtTable)) sum += byte;
  gBgrtTable.Header.Checksum -= sum;
  return acpi->InstallAcpiTable(acpi, &gBgrtTable, sizeof(gBgrtTable), &gBgrtKey);
}

EFI_STATUS UninstallTable() {
  if (gBgrtImage.empty()) return EFI_NOT_FOUND;
  auto* acpi = TRY(RequireProtocol<EFI_ACPI_TABLE_PROTOCOL>());
  return acpi->UninstallAcpiTable(acpi, gBgrtKey);
}

}  // namespace

void PublishScreenAsBgrt() {
  RemoveBgrt();
  const DrawnArea& drawn = TrackedDrawnArea();
  // Without a picture there is nothing for the operating system to go on showing.
  if (drawn.Bounds.Empty()) return;
  auto image = CaptureScreenToBmp(drawn.Bounds);
  if (!image || !gBgrtImage.empty()) return;

  // An animation goes on changing the screen, which then no longer shows this picture.
  gBgrtTable.Displayed = !drawn.Animated;
  gBgrtTable.ImageAddress = reinterpret_cast<uintptr_t>(image->data());
  gBgrtTable.ImageOffsetX = drawn.Bounds.X;
  gBgrtTable.ImageOffsetY = drawn.Bounds.Y;
  if (Succeeded(InstallTable())) gBgrtImage = std::move(*image);
}

void InvalidateBgrt() {
  // A table already marked not shown stays installed as it is, and one that cannot be taken out keeps its mark, so that
  // the installed table and ours never disagree.
  if (!gBgrtTable.Displayed || Failed(UninstallTable())) return;
  gBgrtTable.Displayed = false;
  if (Failed(InstallTable())) gBgrtImage.Reset();
}

void RemoveBgrt() {
  if (Succeeded(UninstallTable())) gBgrtImage.Reset();
}

}  // namespace foyer
