/*
 * Builds device paths as byte strings, walks them and turns them into text. SplitNodes does the
 * walking for the other functions that take a whole path, so its length check guards them too. The
 * spans it returns point into the caller's path and last no longer than that. NodeAs then picks a
 * node's type, and a kind with no spelling of its own is printed as raw bytes.
 */
#include "tests/firmware/kernel/Paths.h"

#include <cinttypes>
#include <sstream>

#include "tools/common/Files.h"

namespace foyer::test {
namespace {

constexpr uint32_t PciRootBridge = EISA_PNP_ID(0x0A03);

template <typename... Arguments>
std::string Printed(const char* format, Arguments... arguments) {
  // Holds 199 characters at most, so text of open length, such as HexText, is joined on outside.
  char text[200];
  std::snprintf(text, sizeof(text), format, arguments...);
  return text;
}

std::string GuidText(const EFI_GUID& guid) { return (std::ostringstream() << guid).str(); }

std::string HexText(std::span<const uint8_t> bytes) {
  std::string text;
  for (const uint8_t byte : bytes) text += Printed("%02X", byte);
  return text;
}

std::string PartitionText(const HARDDRIVE_DEVICE_PATH& node) {
  // A GUID signature takes the whole field, an MBR one its first four bytes: 78 56 34 12 prints as
  // 0x12345678.
  const std::string signature = node.SignatureType == SIGNATURE_TYPE_GUID
                                    ? "GPT," + GuidText(Unpack<EFI_GUID>(node.Signature))
                                    : Printed("MBR,0x%08X", Unpack<uint32_t>(node.Signature));
  return Printed("HD(%u,%s,0x%" PRIX64 ",0x%" PRIX64 ")", node.PartitionNumber, signature.c_str(), node.PartitionStart,
                 node.PartitionSize);
}

std::string DeviceNodeText(std::span<const uint8_t> bytes) {
  // An ACPI node with another HID falls through to the raw form at the end.
  if (const auto node = NodeAs<ACPI_HID_DEVICE_PATH>(bytes); node && node->HID == PciRootBridge)
    return Printed("PciRoot(0x%X)", node->UID);
  if (const auto node = NodeAs<PCI_DEVICE_PATH>(bytes)) return Printed("Pci(0x%X,0x%X)", node->Device, node->Function);
  if (const auto node = NodeAs<SATA_DEVICE_PATH>(bytes))
    return Printed("Sata(0x%X,0x%X,0x%X)", node->HBAPortNumber, node->PortMultiplierPortNumber, node->Lun);
  if (const auto node = NodeAs<USB_DEVICE_PATH>(bytes))
    return Printed("USB(0x%X,0x%X)", node->ParentPortNumber, node->InterfaceNumber);
  if (const auto node = NodeAs<HARDDRIVE_DEVICE_PATH>(bytes)) return PartitionText(*node);
  if (const auto node = NodeAs<MEDIA_FW_VOL_DEVICE_PATH>(bytes)) return "Fv(" + GuidText(node->FvName) + ")";
  if (const auto node = NodeAs<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>(bytes))
    return "FvFile(" + GuidText(node->FvFileName) + ")";
  if (const auto node = NodeAs<VENDOR_DEVICE_PATH>(bytes)) {
    // Vendor data is whatever the node's length covers beyond the fixed part.
    const auto data = bytes.subspan(sizeof(*node));
    return "VenHw(" + GuidText(node->Guid) + (data.empty() ? "" : "," + HexText(data)) + ")";
  }
  // Bytes 05 07 06 00 AB CD give Path(5,7,ABCD): type, subtype, and what follows the header.
  return Printed("Path(%u,%u,", bytes[0], bytes[1]) + HexText(bytes.subspan(sizeof(EFI_DEVICE_PATH_PROTOCOL))) + ")";
}

}  // namespace

Bytes FileNode(std::u16string_view name) { return PathNode(FILEPATH_DEVICE_PATH{}, PackText(name)); }

Bytes PciNodes(uint8_t device, uint8_t function) {
  return Join({PathNode(ACPI_HID_DEVICE_PATH{.HID = PciRootBridge}),
               PathNode(PCI_DEVICE_PATH{.Function = function, .Device = device})});
}

Bytes MakePath(std::initializer_list<Bytes> nodes) { return Join({Join(nodes), PathNode(END_DEVICE_PATH{})}); }

std::vector<std::span<const uint8_t>> SplitNodes(const EFI_DEVICE_PATH_PROTOCOL* path) {
  std::vector<std::span<const uint8_t>> nodes;
  while (path->Type != END_DEVICE_PATH_TYPE) {
    // A length of 0 would keep the walk on the same node forever. The nodes before the bad one are
    // still returned.
    if (path->Length < sizeof(*path)) {
      Complain("a device path has a node that is shorter than its header");
      break;
    }
    nodes.emplace_back(reinterpret_cast<const uint8_t*>(path), size_t{path->Length});
    path = AsPath(nodes.back().data() + path->Length);
  }
  return nodes;
}

std::span<const uint8_t> NodesOf(const EFI_DEVICE_PATH_PROTOCOL* path) {
  size_t size = 0;
  // The nodes lie back to back, so their sizes add up to one span. For PciNodes that is 12 + 6 =
  // 18 bytes, without the end node.
  for (const auto node : SplitNodes(path)) size += node.size();
  return {reinterpret_cast<const uint8_t*>(path), size};
}

Bytes CopyPath(const EFI_DEVICE_PATH_PROTOCOL* path) {
  const auto nodes = NodesOf(path);
  // Closes the copy with a new end node, even where the walk broke off early.
  return MakePath({Bytes(nodes.begin(), nodes.end())});
}

std::u16string FileNameIn(std::span<const uint8_t> node) {
  std::u16string name;
  // The name ends at its first zero character, which the node has to contain.
  for (size_t at = sizeof(FILEPATH_DEVICE_PATH); const auto character = Unpack<CHAR16>(node, at); at += sizeof(CHAR16))
    name += character;
  return name;
}

std::u16string NodeToText(std::span<const uint8_t> node) {
  return NodeAs<FILEPATH_DEVICE_PATH>(node) ? FileNameIn(node) : tools::FromUtf8(DeviceNodeText(node));
}

std::u16string PathToText(const EFI_DEVICE_PATH_PROTOCOL* path) {
  std::u16string text;
  // A slash goes between nodes and not before the first, as in PciRoot(0x0)/Pci(0x1F,0x2).
  for (const auto node : SplitNodes(path)) text += (text.empty() ? u"" : u"/") + NodeToText(node);
  return text;
}

}  // namespace foyer::test
