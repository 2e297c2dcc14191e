/*
 * Drives setup's entry, save and exit hooks against a simulated machine and checks what they leave
 * in its variables. A test puts variables or protocols in place first, since the hooks take their
 * input from there, then starts the driver or enters setup and calls the hook. Results are read
 * back as variable bytes, write counts, protocol handles or the kind of reset. The exit tests
 * depend on order: the snapshot is taken between two stores of `Setup`, and the exit hook compares
 * against it.
 */
#include <gmock/gmock.h>

#include "board/SetupSnapshot.h"
#include "board/hooks/ChipsetVariables.h"
#include "board/hooks/SetupHooks.h"
#include "core/lib/Services.h"
#include "platform/SetupForms.h"
#include "platform/protocols/BoardSetupInfo.h"
#include "platform/protocols/SataDiskInfo.h"
#include "reference/board/services/BoardServices.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

constexpr EFI_GUID DiskInfoReadyGuid = "BFA55D7E-E5E4-494C-AB94-308F18AB8F1A"_guid;
constexpr EFI_GUID ImageSecurityDatabaseGuid = "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"_guid;

// One edit made while setup is open. Both functions work on the same struct, so what differs
// between snapshot and exit is just what After changes.
struct ResetCase {
  const char* Name;
  void (*Before)(SetupVariable&);
  void (*After)(SetupVariable&);
  bool Reset;
};

// Direction matters for some settings: turning the engine from 1 to 0 resets, from 0 to 1 does
// not. For SATA it is leaving 12 that counts: 12 to 11 resets, while 11 to 12 and 11 to 10 do not.
constexpr ResetCase ResetCases[] = {
    {"IOMMU", [](SetupVariable&) {}, [](SetupVariable& s) { s.IommuSupport = 1; }, true},
    {"integrated graphics", [](SetupVariable& s) { s.IntegratedGraphics = 1; },
     [](SetupVariable& s) { s.IntegratedGraphics = 0; }, true},
    {"graphics memory", [](SetupVariable&) {}, [](SetupVariable& s) { s.SharedGraphicsMemory = 2; }, true},
    {"deep sleep", [](SetupVariable&) {}, [](SetupVariable& s) { s.DeepSleep = 1; }, true},
    {"engine off", [](SetupVariable& s) { s.ManagementEngine = 1; }, [](SetupVariable& s) { s.ManagementEngine = 0; },
     true},
    {"engine on", [](SetupVariable&) {}, [](SetupVariable& s) { s.ManagementEngine = 1; }, false},
    {"SATA from 12", [](SetupVariable& s) { s.SataMode = 12; }, [](SetupVariable& s) { s.SataMode = 11; }, true},
    {"SATA to 12", [](SetupVariable& s) { s.SataMode = 11; }, [](SetupVariable& s) { s.SataMode = 12; }, false},
    {"SATA elsewhere", [](SetupVariable& s) { s.SataMode = 11; }, [](SetupVariable& s) { s.SataMode = 10; }, false},
    {"Num Lock", [](SetupVariable&) {}, [](SetupVariable& s) { s.NumLock = 1; }, false},
};

TEST(SetupResetExit, ResetsThePlatformItselfOnlyForSettingsThatNeedIt) {
  for (const ResetCase& test : ResetCases) {
    Machine pc;
    pc.StartBoard();
    SetupVariable setup = {};
    test.Before(setup);
    pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
    // The exit hook resets nothing when this variable is missing, so even an all-zero one has to
    // be stored for the rows that expect a reset.
    pc.Nvram.Set(IntelSetupName, SetupVariableGuid, Pack(IntelSetupVariable{}));
    pc.StartDriver();
    // Must come after the Before state is stored and before the After state is, or the two sides
    // of the comparison would be equal.
    ASSERT_EQ(SnapshotSetupVariables(), EFI_SUCCESS);
    test.After(setup);
    pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
    pc.Run([] { ResetIfSetupChanged(); });
    EXPECT_EQ(pc.WasReset(), test.Reset) << test.Name;
    if (test.Reset) EXPECT_EQ(pc.ResetType(), EfiResetPlatformSpecific) << test.Name;
  }
}

TEST(SetupEntry, TakesTheSnapshotOfSetupAsStored) {
  Machine pc;
  SetupVariable setup = {};
  setup.NumLock = 1;
  setup.SataMode = 11;
  pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
  pc.PowerOn().EnterSetup();
  // Comparing packed bytes covers the whole struct, not just the two fields set above.
  EXPECT_EQ(Pack(gSetupSnapshot), Pack(setup));
}

TEST(SetupResetExit, WithoutTheChipsetSettingsNothingIsReset) {
  Machine pc;
  pc.StartDriver();
  ASSERT_EQ(SnapshotSetupVariables(), EFI_SUCCESS);
  SetupVariable setup = pc.StoredSetup();
  // Flipping the bit guarantees a difference whatever value the machine starts with. This is a
  // setting that does reset in the table above, so the missing chipset variable is what prevents
  // it here.
  setup.IommuSupport ^= 1;
  pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
  // Removed after the snapshot succeeded, so it is the exit hook that meets the missing variable.
  pc.Nvram.Remove(IntelSetupName);
  pc.Run([] { ResetIfSetupChanged(); });
  EXPECT_FALSE(pc.WasReset());
}

// The request can come from a byte of `Setup`, from a byte of the USB support variable, or from
// both, and one source is enough. A byte asks with the value 1; the 2s placed around it must not
// count.
TEST(SavingSetup, AUsbCompatibilityOptionClearsTheChipsetsUsbPrecondition) {
  struct Case {
    size_t SetupByte;
    std::optional<size_t> UsbByte;
    bool Cleared;
  };
  // Offset 0 doubles as "no byte", so a case cannot ask through the first byte of `Setup`.
  constexpr size_t None = 0;
  for (const Case& test :
       {Case{270, std::nullopt, true}, Case{None, 34, true}, Case{269, 33, true}, Case{None, std::nullopt, false}}) {
    Machine pc;
    pc.StartFirmware();
    SetupVariable setup = {};
    if (test.SetupByte != None) reinterpret_cast<uint8_t*>(&setup)[test.SetupByte] = 1;
    // Present in every case, including the last, which expects no clearing: a port set to 2 is not
    // a request.
    setup.UsbCompatibility[3] = 2;
    pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
    IntelSetupVariable chipset = {};
    chipset.UsbPrecondition = 1;
    // A neighbour with a recognisable value, to show that the rest of the variable survives the
    // rewrite.
    chipset.MeMenuState = 7;
    pc.Nvram.Set(IntelSetupName, SetupVariableGuid, Pack(chipset));
    if (test.UsbByte) {
      // Filled with 2 so that the single 1 is the only request; in the case with offset 34,
      // `Setup` itself asks for nothing.
      Bytes usb(sizeof(UsbSupportVariable), 2);
      usb[*test.UsbByte] = 1;
      pc.Nvram.Set(UsbSupportName, SetupVariableGuid, usb);
    }
    EXPECT_EQ(AdjustIntelSetupForUsb(), EFI_SUCCESS);
    const auto stored = pc.Nvram.As<IntelSetupVariable>(IntelSetupName);
    EXPECT_EQ(stored.UsbPrecondition, test.Cleared ? 0 : 1) << test.SetupByte;
    EXPECT_EQ(stored.MeMenuState, 7);
    // The test's own Set is not counted. Zero therefore means that the variable was not rewritten
    // at all, not even with equal contents.
    EXPECT_EQ(pc.Nvram.WritesTo(IntelSetupName), test.Cleared ? 1u : 0u);
    if (test.Cleared) EXPECT_EQ(pc.Nvram.Find(IntelSetupName)->Attributes, Nvram::Persistent);
  }
}

/// Setup asks the chipset for USB compatibility on the first port, so that a save clears its USB precondition.
void StoreSetupAskingForUsbCompatibility(Machine& pc) {
  // Leaves the chipset's variable out, so that each caller decides whether it exists and how long
  // it is.
  pc.StartFirmware();
  SetupVariable setup = {};
  setup.UsbCompatibility[0] = 1;
  pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
}

TEST(SavingSetup, TheChipsetsSettingsKeepTheirSize) {
  Machine pc;
  StoreSetupAskingForUsbCompatibility(pc);
  // As an older chipset driver keeps them.
  Bytes chipset(300, 1);
  pc.Nvram.Set(IntelSetupName, SetupVariableGuid, chipset);
  EXPECT_EQ(AdjustIntelSetupForUsb(), EFI_SUCCESS);
  // The fill of 1 had the precondition set. The expected result differs in this one byte, and the
  // comparison of whole vectors also proves that the length is still 300.
  chipset[offsetof(IntelSetupVariable, UsbPrecondition)] = 0;
  EXPECT_EQ(pc.Nvram.Get(IntelSetupName, SetupVariableGuid), chipset);
}

TEST(SavingSetup, WithoutSetupOrTheChipsetSettingsNothingIsWritten) {
  Machine pc;
  StoreSetupAskingForUsbCompatibility(pc);
  // `Setup` is there but the chipset's variable is not; below it is the other way round. Either
  // absence gives the same error.
  EXPECT_EQ(AdjustIntelSetupForUsb(), EFI_NOT_FOUND);
  pc.Nvram.Remove(SetupVariableName);
  pc.Nvram.Set(IntelSetupName, SetupVariableGuid, Pack(IntelSetupVariable{}));
  EXPECT_EQ(AdjustIntelSetupForUsb(), EFI_NOT_FOUND);
  // Counts over both calls above.
  EXPECT_EQ(pc.Nvram.WritesTo(IntelSetupName), 0u);
}

TEST(SecureBootState, SetupIsToldWhichKeyDatabasesExist) {
  Machine pc;
  pc.StartDriver();
  UpdateSecureBootState();
  // One byte for each database looked for, all zero while none is stored.
  EXPECT_EQ(pc.Nvram.Get(u"SecureVarPresent", SetupFormSetGuid), Bytes(5));
  // Without the non-volatile and runtime bits the variable lasts until the next reset and is out
  // of reach once the operating system has taken over.
  EXPECT_EQ(pc.Nvram.Find(u"SecureVarPresent", SetupFormSetGuid)->Attributes, EFI_VARIABLE_BOOTSERVICE_ACCESS);

  pc.Nvram.Set(u"db", ImageSecurityDatabaseGuid, {1, 2, 3});
  pc.Nvram.Set(u"PK", EFI_GLOBAL_VARIABLE, {4});
  // Stored under the vendor of `db` on purpose: the name matches but the vendor does not, so its
  // byte stays 0 while `db` and `PK` set bytes 2 and 4.
  pc.Nvram.Set(u"KEK", ImageSecurityDatabaseGuid, {5});
  UpdateSecureBootState();
  EXPECT_EQ(pc.Nvram.Get(u"SecureVarPresent", SetupFormSetGuid), (Bytes{0, 0, 1, 0, 1}))
      << "a key exchange key counts only under the global vendor";
}

TEST(SetupEntry, ClearsTheBoardsSetupTokenAndCollectsDiskFactsOnce) {
  Machine pc;
  reference::BoardTokenStore tokens = reference::FactoryTokens();
  // Any nonzero value will do; it has to differ from the 0 expected after entry.
  tokens.SetupEntered = 9;
  pc.Nvram.Set(reference::BoardTokensName, reference::BoardServicesGuid, Pack(tokens),
               EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS);
  pc.PowerOn().EnterSetup();
  EXPECT_EQ(pc.Nvram.As<reference::BoardTokenStore>(reference::BoardTokensName).SetupEntered, 0);

  // Entering setup has already run the hook once. The second call succeeds without adding another
  // handle with the marker protocol, so the count stays at 1.
  size_t marks = 0;
  pc.Run([&] {
    EXPECT_EQ(DiskInfoReadyHook(), EFI_SUCCESS);
    marks = LocateHandles(DiskInfoReadyGuid).ValueOr().size();
  });
  EXPECT_EQ(marks, 1u);
}

// Global because the collector is a plain function pointer, whose lambda can capture nothing. The
// test zeroes it before use.
constinit int gCollections = 0;
constinit SataDiskInfoProtocol gFailingCollector = {.Collect = [](uint32_t*, SataDiskData***) {
  ++gCollections;
  return EFI_DEVICE_ERROR;
}};

TEST(SetupEntry, ACollectorThatFailsIsAskedAgainAndNotMarked) {
  Machine pc;
  gCollections = 0;
  // The machine's own collector is taken out first, so that the failing one is the one the hook
  // finds.
  pc.Without("SataDiskInfo").BeforeEntry([] { ASSERT_TRUE(InstallProtocol(gFailingCollector)); });
  pc.PowerOn().EnterSetup();
  // A failed collection does not keep setup from opening.
  EXPECT_FALSE(pc.PageTitle().empty());
  pc.Run([] { EXPECT_EQ(DiskInfoReadyHook(), EFI_DEVICE_ERROR); });
  // Once during entry and once from the direct call: without the marker, the hook asks again.
  EXPECT_EQ(gCollections, 2);
  // Starts at 1, so the check for 0 fails if the callback does not run.
  size_t marks = 1;
  pc.Run([&] { marks = LocateHandles(DiskInfoReadyGuid).ValueOr().size(); });
  EXPECT_EQ(marks, 0u);
}

/// Each byte tells where it came from: byte i of the record holds 0x10 + i.
constinit BoardSetupInfoRecord gNumberedFacts = {
    .Reserved0 = 0x10,
    .MaximumRatio = 0x11,
    .HasTurbo = 0x12,
    .CoreCount = 0x13,
    .HasVirtualization = 0x14,
    .HasHyperThreading = 0x15,
    .HasGraphics = 0x16,
    .Reserved7 = {0x17, 0x18},
    .IsUnlocked = 0x19,
    .TurboRatioLimits = {0x1A, 0x1B, 0x1C},
    .MinimumRatio = 0x1D,
    .MaximumCacheRatio = 0x1E,
};

// Numbering the record's bytes exposes a swapped field. `Setup` byte 118 must hold 0x13, record
// byte 3, the core count; byte 129 must hold 0x1E, record byte 14. The values 0x10, 0x17 and 0x18
// of the reserved bytes must not turn up.
TEST(LoadingDefaults, TheBoardsProcessorFactsBecomeChangesThatF10Stores) {
  Machine pc;
  pc.Without("BoardSetupInfo").BeforeEntry([] { ASSERT_TRUE(InstallProtocol(gNumberedFacts)); });
  pc.PowerOn().EnterSetup();
  pc.Run([] { EXPECT_EQ(CopyBoardInfoToSetup(), EFI_SUCCESS); });
  // The copy changes the values being edited; the stored variable follows with F10.
  EXPECT_EQ(pc.StoredSetup().Processor.CoreCount, 0) << "only a pending change";
  pc.Press(Key::F10).Answer(u"Yes");
  ASSERT_TRUE(pc.WasReset());
  // `Setup` bytes 118 to 129, by the record byte that each one takes.
  const Bytes stored = Pack(pc.StoredSetup());
  EXPECT_EQ(Bytes(stored.begin() + 118, stored.begin() + 130),
            (Bytes{0x13, 0x15, 0x1A, 0x1B, 0x1C, 0x11, 0x1D, 0x12, 0x19, 0x14, 0x16, 0x1E}));

  // A second machine without the board's protocol: the copy then reports that it found nothing.
  Machine bare;
  bare.Without("BoardSetupInfo").PowerOn().EnterSetup();
  bare.Run([] { EXPECT_EQ(CopyBoardInfoToSetup(), EFI_NOT_FOUND); });
}

}  // namespace
}  // namespace foyer::test
