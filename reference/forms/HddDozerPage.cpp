// The page of the board's disk power switch, first in the Tools tab. The board's driver asks for the switch's password
// when the page is opened, starts a detection pass, writes the switched ports into the rows below, and keeps the
// password that the page's row sets.
#include "platform/protocols/HddDozer.h"
#include "reference/forms/BoardForms.h"

namespace foyer::reference {

void AddHddDozerPages(BoardForms& board) {
  const Page page = board.NewPage("HDD Dozer");
  board.AdminOnly(board.Tools)
      .Goto("HDD Dozer", page.Id)
      .Id(BoardQuestion::HddDozerPage)
      .Interactive()
      .Help(WithIcon(Picture::MenuIconStorage1024, "Finds the SATA ports whose power the board can switch off."));

  const VarStore settings =
      board.Set.BufferStore("HddDozerSetupData", BoardVariableGuid, sizeof(HddDozerSetupData)).Initial();
  Switch(page, "Publish Switched Ports", FIELD_OF(settings, HddDozerSetupData, Publish), false)
      .Help("Tells the operating system which ports the switch feeds, so that it can power their disks down.");
  page.Action("Detect Switched Ports")
      .Id(BoardQuestion::HddDozerDetect)
      .Interactive()
      .Help("Switches the power off and on again, and watches which disks go away. Takes about ten seconds.");
  // The board's driver keeps it, in the form that Foyer checks, as soon as it is confirmed.
  page.Password("HDD Dozer Password", {})
      .Id(BoardQuestion::HddDozerPassword)
      .Interactive()
      .Length(1, HddDozerPasswordLength)
      .Help("Up to 8 characters. Asked for whenever this page is opened. Leave it empty to remove it.");

  Heading(page, "Switched Ports");
  const Text none = "None found";
  board.Export("HddDozerNone", none);
  for (size_t port = 0; port < std::size(HddDozerData{}.Ports); ++port) {
    const Text row = Prefixed(std::to_string(port + 1) + ". ", none);
    board.Export("HddDozerPort" + std::to_string(port), row);
    page.Info(row);
  }
}

}  // namespace foyer::reference
