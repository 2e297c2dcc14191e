// The Main tab: what the machine is, and how setup greets its user.
#include "reference/forms/BoardForms.h"

namespace foyer::reference {
namespace {

void AddSystemInformation(BoardForms& board) {
  const Page& page = board.SystemInformation;
  board.Main.Goto("System Information", page.Id)
      .Help(WithIcon(Picture::MenuIconBoard1024, "Details of the board, the processor and the memory."));
  page.Subtitle("Board");
  page.Info("Model", Verbatim("Foyer Reference Board"));
  page.Info("Revision", "1.02");
  Heading(page, "Processor");
  page.Info("Cores", "4");
  page.Info("Speed", Verbatim("3500 MHz"));
  page.Info("Cache", "8 MB");
  Heading(page, "Memory");
  page.Info("DIMM A1", "8 GB DDR4-2133");
  page.Info("DIMM A2", "Empty");
  page.Info("DIMM B1", "8 GB DDR4-2133");
  page.Info("DIMM B2", "Empty");
}

}  // namespace

void AddMainPages(BoardForms& board) {
  const Page& page = board.Main;
  page.Info("Board", Verbatim("Foyer Reference Board"));
  page.Info("Processor", Verbatim("x86-64, 3500 MHz"));
  page.Info("Memory", "16 GB DDR4-2133");
  AddSystemInformation(board);

  // These three have no rows: the clock and the language button stand for them.
  const Field language = board.Store(FixedVariable::Language).At(0, sizeof(uint16_t));
  page.OneOf("System Language", language).Option(Verbatim("English"), 0).Help("The language of setup's texts.");
  page.Date("System Date");
  page.Time("System Time");

  const Block admin = board.AdminOnly(page);
  board.Template(admin, FixedVariable::LanguageCodes)
      .OneOf("Language", language)
      .Option(Verbatim("English"), 0)
      .Help("The language of setup's texts.");
  admin.OneOf("Active Page on Entry", SETUP(StartPage))
      .Options({"Main", "Tuning", "Advanced", "Tools", "Monitor", "Boot", "Security", "Exit", "My Favorite"})
      .Default(0)
      .Help("The page that setup opens at.");
  admin.String("Asset Tag", board.Store(BoardVariable::AssetTag).At(0, AssetTagSize))
      .Help("A name or inventory number for this computer.");
}

}  // namespace foyer::reference
