/*
 * Stores clock settings in NVRAM, runs ApplyClockSettings and checks which channel writes the
 * reference clock generator recorded. Each test powers the machine on before Save, because Save
 * edits the setup variable that is already stored. A channel is expected to be read first and
 * written only if its settings differ or a recent boot failure is on record.
 */
#include <gmock/gmock.h>

#include "board/clock/ClockGenerator.h"
#include "reference/board/services/BoardServices.h"
#include "reference/board/services/BoardSupport.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

using reference::ClockGenerator;

// The first four fields go into setup, the others are what the channels should receive. A zero
// Code2 means that channel 2 gets no write.
struct Wanted {
  uint16_t Frequency;
  uint8_t Spread1, Spread2, Band;
  uint32_t FrequencyWord, Band1;
  uint8_t Code1, Code2;
};

void Save(Machine& pc, const Wanted& wanted) {
  SetupVariable setup = pc.StoredSetup();
  setup.BaseClock = wanted.Frequency;
  setup.ClockSpread[0] = wanted.Spread1;
  setup.ClockSpread[1] = wanted.Spread2;
  setup.ClockBand = wanted.Band;
  pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
}

TEST(ClockGenerator, SavingWritesWhatSetupAsksForToEachChannel) {
  // The word is the frequency times 100, so 1400 gives 140'000, but 0 and 959 both end at 100'000.
  constexpr Wanted Cases[] = {
      // The stock frequency, its band and the spread that only it has.
      {0, 2, 2, 4, 100'000, 0, 11, 50},
      {959, 1, 3, 4, 100'000, 0, 11, 17},
      {1400, 5, 4, 4, 140'000, 2, 50, 23},
      {2300, 0, 9, 1, 230'000, 1, 0, 0},
  };
  for (const Wanted& wanted : Cases) {
    Machine pc;
    pc.PowerOn();
    // Values that setup never supplies: finding them in the write to channel 2 proves that it
    // started from what was read.
    ClockGenerator().Channels[1].Band = 7;
    ClockGenerator().Channels[1].Reserved4[0] = 0xAB;
    Save(pc, wanted);
    ApplyClockSettings();
    const auto written = ClockGenerator().Written();
    ASSERT_EQ(written.size(), wanted.Code2 == 0 ? 1U : 2U) << wanted.Frequency;
    EXPECT_EQ(written[0].Channel, 1);
    EXPECT_EQ(+written[0].Settings.FrequencyWord, wanted.FrequencyWord);
    EXPECT_EQ(+written[0].Settings.SpreadCode, wanted.Code1);
    EXPECT_EQ(+written[0].Settings.Band, wanted.Band1);
    if (written.size() < 2) continue;
    EXPECT_EQ(+written[1].Settings.SpreadCode, wanted.Code2);
    EXPECT_EQ(+written[1].Settings.Band, 7U) << "channel 2 keeps its band";
    EXPECT_EQ(+written[1].Settings.Reserved4[0], 0xAB);
    EXPECT_FALSE(ClockGenerator().ReadUnlocked);
  }
}

TEST(ClockGenerator, EqualSettingsAreWrittenOnlyWhenABootFailureAsks) {
  Machine pc;
  pc.PowerOn();
  Save(pc, {1400, 5, 5, 4});
  ApplyClockSettings();
  ASSERT_EQ(ClockGenerator().Written().size(), 2U);
  // Empties the record, so that only writes of the next call count.
  ClockGenerator().WriteCount = 0;
  ApplyClockSettings();
  EXPECT_TRUE(ClockGenerator().Written().empty());
  reference::BootFailures().FailedRecently = 1;
  ApplyClockSettings();
  EXPECT_EQ(ClockGenerator().Written().size(), 2U);
}

TEST(ClockGenerator, AChannelThatCannotBeReadIsNeverWritten) {
  Machine pc;
  pc.PowerOn();
  Save(pc, {1400, 5, 5, 4});
  // Counted from 1, unlike the Channels array.
  ClockGenerator().UnreadableChannel = 1;
  ApplyClockSettings();
  ASSERT_EQ(ClockGenerator().Written().size(), 1U);
  EXPECT_EQ(ClockGenerator().Written()[0].Channel, 2);
}

TEST(ClockGenerator, AMissingServiceLeavesTheGeneratorAlone) {
  for (const char* driver : {"ClockGenerator", "BootFailure"}) {
    Machine pc;
    pc.Without(driver).PowerOn();
    Save(pc, {1400, 5, 5, 4});
    ApplyClockSettings();
    EXPECT_TRUE(ClockGenerator().Written().empty()) << driver;
    EXPECT_TRUE(pc.HasBooted() || pc.IsIdle());
  }
}

}  // namespace
}  // namespace foyer::test
