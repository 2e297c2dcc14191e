#include "ui/DevicePathText.h"

#include "core/lib/Print.h"

namespace foyer {
namespace {

constexpr size_t MaxTextLength = 511;
/// The end type as older firmware wrote it.
constexpr uint8_t LegacyEndType = 0xFF;

Result<String> PartitionText(const HARDDRIVE_DEVICE_PATH& disk) {
  const uint32_t number = disk.PartitionNumber;
  switch (disk.SignatureType) {
    case SIGNATURE_TYPE_MBR: return Format(u"HD(Part%d,Sig%08X)", number, *ReadAt<uint32_t>(disk.Signature));
    case SIGNATURE_TYPE_GUID: return Format(u"HD(Part%d,Sig%g)", number, *ReadAt<EFI_GUID>(disk.Signature));
    default: return Format(u"HD(Part%d,MBRType=%02x,SigType=%02x)", number, disk.MBRType, disk.SignatureType);
  }
}

Result<String> VendorText(const char* kind, DevicePathNode node) {
  return Format(u"Ven%a(%g)\\", kind, ReadAt<EFI_GUID>(node.Payload()).ValueOr());
}

/// A node that is too short for its kind is shown by its numbers, like one of an unknown kind.
Result<String> NodeText(DevicePathNode node) {
  if (node.Type() == ACPI_DEVICE_PATH || node.Type() == END_DEVICE_PATH_TYPE) return String();
  if (node.Type() == LegacyEndType) return String::Copy(u"|");

  if (auto pci = node.As<PCI_DEVICE_PATH>()) return Format(u"PCI(%X|%X)\\", pci->Device, pci->Function);
  if (auto card = node.As<PCCARD_DEVICE_PATH>()) return Format(u"Pccard(Socket %x)\\", card->FunctionNumber);
  if (node.As<VENDOR_DEVICE_PATH>()) return VendorText("Hw", node);

  if (auto ata = node.As<ATAPI_DEVICE_PATH>()) {
    return Format(u"ATA(%s,%s)\\", ata->PrimarySecondary == 0 ? "Pri" : "Sec", ata->SlaveMaster == 0 ? "Ma" : "Sl");
  }
  if (auto scsi = node.As<SCSI_DEVICE_PATH>()) return Format(u"SCSI(%x,%x)\\", +scsi->Pun, +scsi->Lun);
  if (auto usb = node.As<USB_DEVICE_PATH>())
    return Format(u"USB(%x,%x)\\", usb->ParentPortNumber, usb->InterfaceNumber);
  if (node.As<MESSAGING_VENDOR_DEVICE_PATH>()) return VendorText("Msg", node);

  if (auto disk = node.As<HARDDRIVE_DEVICE_PATH>()) return PartitionText(*disk);
  if (auto disc = node.As<CDROM_DEVICE_PATH>()) return Format(u"CDROM(Entry%x)\\", +disc->BootEntry);
  if (node.As<MEDIA_VENDOR_DEVICE_PATH>()) return VendorText("Media", node);
  if (node.Is<FILEPATH_DEVICE_PATH>()) return Format(u"%s\\", TRY(Ucs2FromBytes(node.Payload())).View());

  return Format(u"DevicePath(Type %x, SubType %x)", node.Type(), node.SubType());
}

}  // namespace

Result<String> DevicePathToDisplayText(DevicePathView path) {
  String text = TRY(String::Copy(u""));
  for (const DevicePathNode node : path) {
    TRY(text.Append(TRY(NodeText(node))));
    if (text.size() >= MaxTextLength) break;
  }
  // Older firmware ended a path with FF FF, which is shown.
  const ByteSpan end = path.Bytes().last(sizeof(EFI_DEVICE_PATH_PROTOCOL));
  if (end[0] == LegacyEndType && text.size() < MaxTextLength) TRY(text.Append(u"|"));
  text.Truncate(MaxTextLength);
  return text;
}

}  // namespace foyer
