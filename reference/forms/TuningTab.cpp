// The Tuning tab: clocks, memory timings and voltages.
#include "reference/forms/BoardForms.h"

namespace foyer::reference {
namespace {

constexpr uint8_t Automatic = 2;

void AddProcessorTuning(BoardForms& board, const Page& page) {
  AutoNumber(page, WarnFrom(46, "CPU Ratio"), SETUP(CpuRatio), 80)
      .Help("The processor runs at the base clock times this ratio.");
  AutoNumber(page, FixedPoint(1, "Base Clock (MHz)"), SETUP(BaseClock), 3000)
      .Help("Also changes the speed of the memory and the expansion slots.");
  page.OneOf("Spread Spectrum", SETUP(ClockSpread[0]))
      .Options({"Disabled", "Enabled", "Auto"})
      .Default(Automatic)
      .Help("Varies the clock slightly to reduce radio interference.");
  const Item turbo = page.OneOf("Turbo Mode", SETUP(CpuTurbo))
                         .Options({"Disabled", "Enabled", "Auto"})
                         .Default(Automatic)
                         .Default(0, EFI_HII_DEFAULT_CLASS_MANUFACTURING)
                         .Help("Raises the speed while power and temperature allow it.");

  const Block withTurbo = page.GrayOutIf(turbo == 0);
  const Item sustained = AutoNumber(withTurbo, "Sustained Power Limit (W)", SETUP(CpuPowerLimit), 500)
                             .Help("The power that the processor may draw for any length of time.");
  const Item burst = AutoNumber(withTurbo, "Burst Power Limit (W)", SETUP(CpuBurstPowerLimit), 625)
                         .Help("The power that the processor may draw for a few seconds.");
  burst.InconsistentIf(burst != 0 && burst < sustained, "The burst limit must not be below the sustained limit.");
}

void AddMemoryTuning(BoardForms& board, const Page& page) {
  const Item frequency =
      page.OneOf("DRAM Frequency", SETUP(DramFrequency)).Option("Auto", 0).Default(0).Help("The memory's data rate.");
  constexpr std::pair<unsigned, unsigned> Rates[] = {{1333, 5},  {1600, 7},  {1866, 9}, {2133, 11},
                                                     {2200, 12}, {2400, 13}, {2666, 15}};
  for (const auto& [rate, option] : Rates) frequency.Option("DDR4-" + std::to_string(rate), option);

  const auto timing = [&](const Text& prompt, const Field& field, unsigned maximum) {
    AutoNumber(page, prompt, field, maximum).Help("In memory clocks. Lower is faster, but may be unstable.");
  };
  page.Subtitle("Timings");
  page.Action("DRAM Trimmer")
      .Id(BoardQuestion::MemoryTimings)
      .Interactive()
      .Help("Picks timings from the profiles that the memory modules report. They last only if saved.");
  timing("CAS Latency (tCL)", SETUP(DramTcl), 31);
  timing("RAS to CAS Delay (tRCD)", SETUP(DramTrcd), 31);
  timing("Row Precharge Time (tRP)", SETUP(DramTrp), 31);
  timing("RAS Active Time (tRAS)", SETUP(DramTras), 63);
  timing(Verbatim("tRFC"), SETUP(DramTrfc), 1023);
  timing(Verbatim("tRRD"), SETUP(DramTrrd), 7);
  timing(Verbatim("tRRD_L"), SETUP(DramTrrdLong), 15);
  timing(Verbatim("tWTR"), SETUP(DramTwtr), 7);
  timing(Verbatim("tWTR_L"), SETUP(DramTwtrLong), 15);
  timing(Verbatim("tWR"), SETUP(DramTwr), 16);
  timing(Verbatim("tCWL"), SETUP(DramTcwl), 15);
  timing(Verbatim("tCKE"), SETUP(DramTcke), 15);
  timing(Verbatim("tFAW"), SETUP(DramTfaw), 63);
  timing(Verbatim("tCCD"), SETUP(DramTccd), 7);
  timing(Verbatim("tXP"), SETUP(DramTxp), 7);
  timing(Verbatim("tREFI"), SETUP(DramTrefi), 32767);
  timing(Verbatim("tRTP"), SETUP(DramTrtp), 8);
  page.ResetButton("Reset This Page").Help("Sets every item on this page back to its default.");
}

void AddVoltages(BoardForms& board, const Page& page) {
  const auto voltage = [](const Block& in, const Text& prompt, const Field& field, unsigned risky, unsigned maximum) {
    AutoNumber(in, FixedPoint(3, WarnFrom(risky, prompt)), field, maximum, 5)
        .Help("In volts. Too high a value can damage the hardware.");
  };
  const Item mode = page.OneOf("CPU Voltage Mode", SETUP(CpuVoltageMode))
                        .Options({"Auto", "Fixed", "Offset"})
                        .Default(0)
                        .Help("Fixed holds one voltage. Offset adds to what the processor asks for.");
  voltage(page.SuppressIf(mode != 1), "CPU Voltage", SETUP(CpuVoltage), 1350, 1700);
  voltage(page.SuppressIf(mode != 2), "CPU Voltage Offset", SETUP(CpuVoltageOffset), 200, 500);
  voltage(page, "DRAM Voltage", SETUP(DramVoltage), 1450, 2000);
  voltage(page, "Chipset Voltage", SETUP(ChipsetVoltage), 1200, 1400);
}

/// The board's driver lists the presets, and names them with these texts.
void AddPresets(BoardForms& board, const Block& in) {
  const auto preset = [&](const std::string& name, const Text& prompt, const Text& help) {
    board.Export(name, prompt);
    board.Export(name + "Help", WithIcon(Picture::MenuIconDefaults1024, help));
  };
  preset("StockPreset", "Stock", "Lets the processor choose its own ratio and power limits.");
  preset("EfficientPreset", "Efficient", "Lowers the ratio and the power limits, for a cool and quiet computer.");
  preset("FastPreset", "Fast", "Raises the ratio and the power limits. Needs a good cooler.");
  board.Template(in, FixedVariable::DynamicGotos).Goto("", board.Tuning.Id);
}

}  // namespace

void AddTuningPages(BoardForms& board) {
  const Block admin = board.AdminOnly(board.Tuning);
  AddProcessorTuning(board, board.SubPage(admin, "CPU Tuning", "The processor's speed and power limits.",
                                          Picture::MenuIconProcessor1024));
  AddMemoryTuning(board,
                  board.SubPage(admin, "DRAM Tuning", "The memory's speed and timings.", Picture::MenuIconMemory1024));
  AddVoltages(board, board.SubPage(admin, "Voltages", "The voltages of the processor, the memory and the chipset.",
                                   Picture::MenuIconPower1024));
  Heading(board.Tuning, "Presets");
  AddPresets(board, board.AdminOnly(board.Tuning));
}

}  // namespace foyer::reference
