// pcidata_tool OUTPUT: makes the board's PCI data, the table of its slots and the bridges behind which they sit.
#include "board/hdddozer/SlotBus.h"
#include "reference/board/chips/PciSlots.h"
#include "tools/common/Files.h"

namespace foyer::tools {
namespace {

void MakeTable(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) throw std::runtime_error("usage: OUTPUT");
  BoardPciRecord head = {};
  std::string_view(BoardPciRecord::Signature).copy(reinterpret_cast<char*>(head.Reserved0), 8);
  Bytes table;
  Put(table, head);
  for (const reference::BoardSlot& slot : reference::BoardSlots) {
    BoardPciRecord record = {};
    record.Slot = slot.Number;
    record.BridgeDevice = slot.BridgeDevice;
    record.BridgeFunction = slot.BridgeFunction;
    Put(table, record);
  }
  WriteFile(arguments[0], table);
}

}  // namespace
}  // namespace foyer::tools

int main(int argc, char** argv) { return foyer::tools::RunTool(argc, argv, foyer::tools::MakeTable); }
