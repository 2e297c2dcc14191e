// Device paths named for people.
#include <gtest/gtest.h>

#include "tests/firmware/Machine.h"
#include "ui/DevicePathText.h"

namespace foyer::test {
namespace {

const Bytes End = {0x7F, 0xFF, 4, 0};
const Bytes Acpi = {2, 1, 12, 0, 0xD0, 0x41, 0x03, 0x0A, 0, 0, 0, 0};

Bytes Pci(uint8_t device, uint8_t function) { return {1, 1, 6, 0, function, device}; }

Bytes Disk(uint8_t signatureType, uint8_t mbrType) {
  Bytes node(42);
  node[0] = 4, node[1] = 1, node[2] = 42;
  node[4] = 1;
  node[24] = 0x78, node[25] = 0x56, node[26] = 0x34, node[27] = 0x12;
  node[40] = mbrType, node[41] = signatureType;
  return node;
}

Bytes File(std::u16string_view name) {
  Bytes node = {4, 4, static_cast<uint8_t>(4 + 2 * (name.size() + 1)), 0};
  for (const char16_t c : name) node.insert(node.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
  node.insert(node.end(), {0, 0});
  return node;
}

Bytes Path(std::initializer_list<Bytes> nodes) {
  Bytes path;
  for (const Bytes& node : nodes) path.insert(path.end(), node.begin(), node.end());
  return path;
}

TEST(DevicePathText, NamesEachNodeShortly) {
  Machine pc;
  pc.StartFirmware();
  const std::pair<Bytes, std::u16string_view> cases[] = {
      {Path({Acpi, Pci(0x1F, 2), {3, 1, 8, 0, 1, 0, 0, 0}, End}), u"PCI(1F|2)\\ATA(Sec,Ma)\\"},
      {Path({Pci(0x1D, 0), {3, 5, 6, 0, 3, 0}, End}), u"PCI(1D|0)\\USB(3,0)\\"},
      {Path({Disk(1, 2), End}), u"HD(Part1,Sig12345678)"},
      {Path({Disk(0, 1), End}), u"HD(Part1,MBRType=01,SigType=00)"},
      {Path({{5, 1, 4, 0}, End}), u"DevicePath(Type 5, SubType 1)"},
      {Path({{3, 2, 8, 0, 0x1A, 0, 2, 0}, File(u"\\EFI\\BOOT"), End}), u"SCSI(1a,2)\\\\EFI\\BOOT\\"},
      {Path({Pci(1, 0), {0x7F, 1, 4, 0}, Pci(2, 0), End}), u"PCI(1|0)\\PCI(2|0)\\"},
      {End, u""},
      // Older firmware's end node, in the middle of a path and at its end.
      {Path({Pci(1, 0), {0xFF, 1, 4, 0}, Pci(2, 0), {0xFF, 0xFF, 4, 0}}), u"PCI(1|0)\\|PCI(2|0)\\|"},
  };
  for (const auto& [bytes, text] : cases) {
    const auto shown = DevicePathToDisplayText(*DevicePathView::From(bytes));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->View(), text);
  }

  // Hundreds of nodes are cut to what a line can hold.
  Bytes many;
  for (int i = 0; i < 300; ++i) many.insert(many.end(), {3, 5, 6, 0, 0xAB, 0xCD});
  many.insert(many.end(), End.begin(), End.end());
  EXPECT_EQ(DevicePathToDisplayText(*DevicePathView::From(many))->size(), 511U);
}

}  // namespace
}  // namespace foyer::test
