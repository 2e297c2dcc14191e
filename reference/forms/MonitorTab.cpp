// The Monitor tab: temperatures, fans and overheating.
#include "reference/forms/BoardForms.h"

namespace foyer::reference {
namespace {

Item AddFanMode(const Block& in, const Text& prompt, const Field& field) {
  return in.OneOf(prompt, field)
      .Options({"Customize", "Silent", "Standard", "Performance", "Full Speed"})
      .Default(FanMode::Standard)
      .Default(FanMode::FullSpeed, EFI_HII_DEFAULT_CLASS_MANUFACTURING)
      .Help("How the fan's speed follows the temperature.");
}

void AddChassisFan(const Block& in, const Text& prompt, const Field& mode, const Field& source) {
  in.SuppressIf(AddFanMode(in, prompt, mode) == FanMode::FullSpeed)
      .OneOf(Prefixed("  ", "Temperature Source"), source)
      .Options({"Processor", "Board"})
      .Default(FanSource::Cpu)
      .Help("The sensor that this fan follows.");
}

void AddFans(BoardForms& board, const Page& page) {
  AddFanMode(page, "CPU Fan", SETUP(CpuFan.Mode));
  AddChassisFan(page, "Chassis Fan 1", SETUP(ChassisFans[0].Mode), SETUP(ChassisFans[0].Source));
  AddChassisFan(page, "Chassis Fan 2", SETUP(ChassisFans[1].Mode), SETUP(ChassisFans[1].Source));
  AddChassisFan(page, "Chassis Fan 3", SETUP(ChassisFans[2].Mode), SETUP(ChassisFans[2].Source));
  page.Action("Fan Curves")
      .Id(BoardQuestion::FanCurves)
      .Interactive()
      .Help("Shows how each fan follows the temperature, and lets you draw your own curve.");
  page.Action("Reset All Fans").Id(BoardQuestion::ResetFans).Interactive().Help("Sets every fan to Standard.");
}

}  // namespace

void AddMonitorPages(BoardForms& board) {
  const Page& page = board.Monitor;
  page.Info("CPU Temperature", "38 °C");
  page.Info("Board Temperature", "31 °C");
  page.Info("CPU Fan", "1120 RPM");
  page.Info("Chassis Fan 1", "780 RPM");
  page.Info("CPU Voltage", "1.056 V");

  const Block admin = board.AdminOnly(page);
  AddFans(board, board.SubPage(admin, "Fan Control", "How fast each fan turns.", Picture::MenuIconFan1024));
  admin.Numeric("Temperature Offset", SETUP(TemperatureOffset))
      .Range(-20, 20)
      .Display(EFI_IFR_DISPLAY_INT_DEC)
      .Default(0)
      .Help("Degrees added to the processor sensor's reading.");
  const Item protection = Switch(admin, "Overheat Protection", SETUP(OverheatProtection), true)
                              .Help("Switches the computer off when the processor gets too hot.");
  admin.SuppressIf(protection == 0)
      .Numeric(Prefixed("  ", WarnFrom(100, "Shutdown Temperature")), SETUP(OverheatLimit))
      .Range(60, 105, 5)
      .Default(90)
      .Help("In degrees Celsius.");
  Switch(admin, "Case Open Warning", SETUP(CaseOpenWarning), false).Help("Warns at power-on if the case was opened.");
}

}  // namespace foyer::reference
