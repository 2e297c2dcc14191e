/*
 * Exercises the copies of setup's variables that the browser edits: one cache of current values
 * and two of defaults, standard and fail-safe. Tests first put variables into the simulated store,
 * then call Prepare, which loads all three; later edits stay in the cache until a variable is
 * written. The language is an exception and is stored at once. The last group saves the cached
 * values as the user's defaults and lays them over freshly loaded caches.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "browser/data/Defaults.h"
#include "browser/data/UserDefaults.h"
#include "browser/forms/FormSets.h"
#include "browser/setup/Saving.h"
#include "browser/setup/SetupRun.h"
#include "core/boot/BootOptions.h"
#include "core/lib/Language.h"
#include "core/lib/Variable.h"
#include "core/post/PlatformLanguages.h"
#include "platform/SetupVariable.h"
#include "tests/firmware/Machine.h"
#include "tests/support/FormDriver.h"
#include "tools/forms/SetupDataWriter.h"

namespace foyer::test {
namespace {

constexpr EFI_GUID Vendor = "11111111-2222-3333-4444-555555555555"_guid;
constexpr size_t NumLock = offsetof(SetupVariable, NumLock);
constexpr size_t QuietBoot = offsetof(BrowserSettings, QuietBoot);

// A copy, so it stays valid when the cache entry later grows or is freed.
Bytes Entry(const VariableCache& cache, uint32_t index) {
  return {cache.Entry(index).begin(), cache.Entry(index).end()};
}
Bytes Words(const std::vector<uint16_t>& words) { return {ContentBytes(words).begin(), ContentBytes(words).end()}; }
// 32 password bytes of one value, then the quiet boot option, so a single comparison shows where
// each part came from.
Bytes Settings(uint8_t passwords, uint8_t quietBoot) { return Join({Bytes(32, passwords), {quietBoot}}); }
// The length counts its own two bytes and the devices, but not the type: two devices give 2 + 2 *
// 2 = 6.
Bytes LegacyGroup(uint32_t type, const std::vector<uint16_t>& devices) {
  return Join({Pack(LegacyGroupHeader{type, static_cast<uint16_t>(2 + 2 * devices.size())}), Words(devices)});
}

/// The reference board with its caches as they are when setup opens.
class Caches : public testing::Test {
 protected:
  // Starts the driver but loads no caches, which leaves a test time to store its variables first.
  Caches() { pc.StartDriver(); }
  // A failed assertion here ends this function and marks the test as failed, but the test's body
  // goes on.
  void Prepare() { ASSERT_EQ(PrepareSetupData(), EFI_SUCCESS); }

  Machine pc;
};

TEST_F(Caches, FieldsPastTheEndReadAsZeroAndGrowTheEntry) {
  pc.Nvram.Set(u"Timeout", EFI_GLOBAL_VARIABLE, {1, 2, 3});
  Prepare();
  // Reads bytes 2, 3 and two zeros past the end, low byte first: 0x00000302.
  EXPECT_EQ(GetCachedNumber(FixedVariable::Timeout, 1, 4), 0x0302u);
  // The filler shows that the zeros are really written and the buffer is not just left alone.
  Bytes out(2, 0xEE);
  EXPECT_EQ(GetCachedField(FixedVariable::Timeout, 3, out), EFI_SUCCESS);
  EXPECT_EQ(out, Bytes(2));

  // The source is the very entry that has to grow, so its bytes must survive the reallocation.
  // Three bytes at offset 5 make it 8 long, with zeros in the gap at 3 and 4.
  EXPECT_EQ(SetCachedField(FixedVariable::Timeout, 5, gValueCache.Entry(FixedVariable::Timeout)), EFI_SUCCESS);
  EXPECT_EQ(Entry(gValueCache, FixedVariable::Timeout), (Bytes{1, 2, 3, 0, 0, 1, 2, 3}));
  // An edit in the cache does not reach the stored variable.
  EXPECT_EQ(pc.Nvram.Get(u"Timeout"), (Bytes{1, 2, 3}));

  // The count is the first index past the end.
  EXPECT_EQ(GetCachedField(VariableCount(), 0, out), EFI_INVALID_PARAMETER);
  EXPECT_EQ(SetCachedField(VariableCount(), 0, out), EFI_INVALID_PARAMETER);
  EXPECT_EQ(GetCachedField(FixedVariable::UserDefaults, 0, out), EFI_INVALID_PARAMETER);
}

// Forms see a number while the variable holds a language code: index 4 stands for de-DE here.
TEST_F(Caches, TheLanguageIsAnIndexOfAnyWidthAndIsStoredAtOnce) {
  InitPlatformLanguage();
  Prepare();
  // The second byte lies outside the one-byte field and must keep its 0xEE when the index is read
  // back.
  Bytes neighbours = {4, 0xEE};
  ASSERT_EQ(SetCachedField(FixedVariable::Language, 0, ByteSpan(neighbours).first(1)), EFI_SUCCESS);
  EXPECT_EQ(pc.Nvram.Get(u"PlatformLang"), Pack("de-DE"));

  neighbours[0] = 0;
  ASSERT_EQ(GetCachedField(FixedVariable::Language, 0, MutableByteSpan(neighbours).first(1)), EFI_SUCCESS);
  EXPECT_EQ(neighbours, (Bytes{4, 0xEE}));
  EXPECT_EQ(GetCachedNumber(FixedVariable::Language, 0, 8), 4u);
}

// Refuses the first write of `Setup` and lets the second through. The edited 0 has to stay in the
// cache in between, so that saving can be tried again.
TEST_F(Caches, AWriteGoesWhereTheVariableIsKeptAndAFailedOneKeepsTheEdit) {
  Prepare();
  SetCachedNumber(FixedVariable::Setup, NumLock, 1, 0);
  pc.Nvram.RefusedWrites[u"Setup"] = EFI_DEVICE_ERROR;
  EXPECT_TRUE(Failed(WriteVariableByIndex(FixedVariable::Setup, gValueCache.Entry(FixedVariable::Setup))));
  EXPECT_EQ(GetCachedNumber(FixedVariable::Setup, NumLock, 1), 0u);

  pc.Nvram.RefusedWrites.clear();
  EXPECT_EQ(WriteVariableByIndex(FixedVariable::Setup, gValueCache.Entry(FixedVariable::Setup)), EFI_SUCCESS);
  EXPECT_EQ(pc.Nvram.As<SetupVariable>(u"Setup").NumLock, 0);

  // Success without a stored variable: this one is not kept among the stored variables.
  EXPECT_EQ(WriteVariableByIndex(FixedVariable::SystemAccess, Bytes{1}), EFI_SUCCESS);
  EXPECT_FALSE(pc.Nvram.Has(u"SystemAccess"));
}

TEST_F(Caches, DisabledOptionsAndDevicesLoadAsTheMarker) {
  using enum LoadOptionAttributes;
  // Option 0 is active, 1 is disabled and 2 is hidden. Of the order 0, 1, 2, 9 just the 1 turns
  // into the marker; hidden options and numbers without an option stay as they are.
  for (uint16_t number = 0; const LoadOptionAttributes attributes : {Active, None, Hidden}) {
    ASSERT_EQ(gBootOptions.Append({number++, attributes}), EFI_SUCCESS);
  }
  gDisabledOrderMarker = 0xFFF0;
  pc.Nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, Words({0, 1, 2, 9}));
  // Its length of 12 announces five devices but one follows. Such a group is kept byte for byte,
  // so 0xFF03 is not replaced, while 0x0102 in the complete group is.
  const Bytes cutShort = Pack(LegacyGroupHeader{3, 12}, uint16_t{0xFF03});
  pc.Nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, Join({LegacyGroup(2, {1, 0x0102}), cutShort}));
  ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
  EXPECT_EQ(Entry(gValueCache, FixedVariable::BootOrder), Words({0, 0xFFF0, 2, 9}));
  EXPECT_EQ(Entry(gValueCache, FixedVariable::LegacyDevOrder), Join({LegacyGroup(2, {1, 0xFFF0}), cutShort}));
}

// Three layers, shown by one value each. Num Lock is stored as 0 but its control's default of 1
// wins; the clock band has no default and keeps the stored 1; quiet boot comes from the image.
// Passwords always stay the stored 0xAA.
TEST_F(Caches, DefaultsAreTheImagesOverTheControlsOverTheStoredValues) {
  SetupVariable stored = pc.Nvram.As<SetupVariable>(u"Setup");
  stored.NumLock = 0;
  stored.ClockBand = 1;
  pc.Nvram.Set(u"Setup", SetupVariableGuid, Pack(stored));
  pc.Nvram.Set(u"ORVVRBSetup", BrowserSettingsVariableGuid, Settings(0xAA, 0));
  // With nothing stored, the current value is taken from the standard defaults, 9, 0, 3, while the
  // fail-safe cache has 5, 0.
  pc.Nvram.Remove(u"Timeout");
  // An image that holds only part of the passwords changes none of them.
  pc.Nvram.Set(u"MfgDefaults", DefaultsVariableGuid,
               tools::BuildNvarStore({{u"ORVVRBSetup", BrowserSettingsVariableGuid, 0, Bytes(20, 0x22)}}));
  pc.Nvram.Set(u"StdDefaults", DefaultsVariableGuid,
               tools::BuildNvarStore({{u"ORVVRBSetup", BrowserSettingsVariableGuid, 0, Settings(0x11, 1)},
                                      {u"Timeout", EFI_GLOBAL_VARIABLE, 0, {9, 0, 3}}}));
  Prepare();

  const auto standard = Unpack<SetupVariable>(gStandardDefaultsCache.Entry(FixedVariable::Setup));
  EXPECT_EQ(standard.NumLock, 1);
  EXPECT_EQ(standard.ClockBand, 1);
  EXPECT_EQ(standard.CpuFan.Mode, FanMode::Standard);
  // The same control can carry a different default for each of the two caches.
  EXPECT_EQ(Unpack<SetupVariable>(gFailSafeDefaultsCache.Entry(FixedVariable::Setup)).CpuFan.Mode, FanMode::FullSpeed);
  EXPECT_EQ(Entry(gStandardDefaultsCache, FixedVariable::BrowserSettings), Settings(0xAA, 1));
  EXPECT_EQ(Entry(gFailSafeDefaultsCache, FixedVariable::BrowserSettings), Settings(0xAA, 0));
  EXPECT_EQ(Entry(gFailSafeDefaultsCache, FixedVariable::Timeout), (Bytes{5, 0}));
  EXPECT_EQ(Entry(gValueCache, FixedVariable::Timeout), (Bytes{9, 0, 3}));
}

// The stored variable dictates the order of the groups and the default one the devices within
// them. If a stored group has no default counterpart, the stored order is used whole. With fewer
// groups than stored, or a group cut short, there is no default at all. The fail-safe cache gets
// none in any case.
TEST_F(Caches, TheDefaultLegacyOrderFollowsTheStoredGroups) {
  const Bytes stored = Join({LegacyGroup(3, {5}), LegacyGroup(2, {2, 1})});
  const std::pair<Bytes, Bytes> cases[] = {
      {Join({LegacyGroup(2, {1, 2}), LegacyGroup(3, {5})}), Join({LegacyGroup(3, {5}), LegacyGroup(2, {1, 2})})},
      {Join({LegacyGroup(2, {1, 2}), LegacyGroup(6, {5})}), stored},
      {LegacyGroup(2, {1, 2}), {}},
      {Join({LegacyGroup(2, {1, 2}), Pack(LegacyGroupHeader{3, 16}, uint16_t{5})}), {}},
  };
  pc.Nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, stored);
  for (const auto& [defaults, expected] : cases) {
    pc.Nvram.Set(u"DefaultLegacyDevOrder", DefaultLegacyDevOrderGuid, defaults);
    ASSERT_EQ(LoadDefaults(), EFI_SUCCESS);
    EXPECT_EQ(Entry(gStandardDefaultsCache, FixedVariable::LegacyDevOrder), expected);
    EXPECT_EQ(Entry(gFailSafeDefaultsCache, FixedVariable::LegacyDevOrder), Bytes());
  }
}

TEST_F(Caches, ALateFormSetGetsDefaultsOnlyWhereNothingIsStored) {
  Prepare();
  // Indexes are given out in order, so variables of a form set parsed later start here or above.
  const uint32_t firstNew = VariableCount();
  tools::FormSet set(Vendor, "Late");
  const tools::VarStore missing = set.EfiStore("Missing", Vendor, 2, PersistentBoot);
  const tools::VarStore present = set.EfiStore("Present", Vendor, 1, PersistentBoot);
  const tools::Block form = set.Form(1, "Page");
  form.Numeric("A", missing.At(0, 1)).Default(1);
  form.Numeric("B", missing.At(1, 1)).Default(2);
  form.Numeric("C", present.At(0, 1)).Default(3);
  pc.Nvram.Set(u"Present", Vendor, {8});
  FormDriver driver;
  driver.Publish(set);
  ASSERT_EQ(ParseAllFormSets(), EFI_SUCCESS);

  const PageRecord& page = *CurrentLists().Pages().back();
  // Control A lives in the missing variable, so this is its index and the present one follows at
  // first + 1.
  const uint32_t first = page.Controls[0]->VariableIndex;
  ASSERT_GE(first, firstNew);
  // The caches were sized before this form set arrived and need room for its variables before
  // defaults are filled in.
  GrowVariableCaches(first);
  LoadPageControlDefaults(page, first);
  EXPECT_EQ(Entry(gValueCache, first), (Bytes{1, 2}));
  // The stored 8 stays the current value; the control's 3 goes to the defaults alone.
  EXPECT_EQ(Entry(gValueCache, first + 1), Bytes{8});
  EXPECT_EQ(Entry(gStandardDefaultsCache, first + 1), Bytes{3});
}

TEST_F(Caches, LoadingSurvivesEveryFailedAllocationAndTeardownFreesEverything) {
  // Frees what an earlier load may hold, so that the census is a baseline without caches.
  FreeVariableCaches();
  const Census before = pc.TakeCensus();
  // Fails the first allocation, then the second, and so on. Results are ignored, since failing is
  // allowed and leaking is not. When a round ends without the failure having struck, all
  // allocations have had their turn.
  for (size_t nth = 1;; ++nth) {
    pc.Pool.Failure.At(nth);
    LoadDefaults();
    LoadVariableCache(&gStandardDefaultsCache);
    FreeVariableCaches();
    ASSERT_EQ(pc.TakeCensus(), before) << nth;
    if (!pc.Pool.Failure.Struck()) break;
  }
}

using UserDefaults = Caches;

// One record of the saved defaults: index, 16-bit size, vendor, the name zero-filled to 80 bytes,
// then the value. The name field holds 40 UTF-16 units.
Bytes SavedEntry(uint32_t index, std::u16string_view name, const EFI_GUID& vendor, const Bytes& value) {
  Bytes field = PackText(name);
  field.resize(80);
  return Join({Pack(index, static_cast<uint16_t>(value.size()), vendor), field, value});
}

TEST_F(UserDefaults, BringBackTheSettingsButNeitherPasswordsNorAccess) {
  pc.Nvram.Set(u"ORVVRBSetup", BrowserSettingsVariableGuid, Settings(0xAA, 1));
  pc.Nvram.Set(u"SystemAccess", SystemAccessGuid, {0}, VolatileBoot);
  Prepare();
  SetCachedNumber(FixedVariable::Setup, NumLock, 1, 0);
  ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS);
  const Bytes blob = pc.Nvram.Get(u"UserDefaults");
  // The blob opens with its number of records; six variables are left out of it.
  EXPECT_EQ(Unpack<uint32_t>(blob), VariableCount() - 6);
  EXPECT_FALSE(
      std::ranges::search(blob, SavedEntry(5, u"ORVVRBSetup", BrowserSettingsVariableGuid, Settings(0, 1))).empty());

  // New passwords and the opposite quiet boot option after the save. The restored entry must mix
  // both: 0xBB from now, 1 from the saved record.
  pc.Nvram.Set(u"ORVVRBSetup", BrowserSettingsVariableGuid, Settings(0xBB, 0));
  pc.StartDriver();
  pc.Nvram.Set(u"SystemAccess", SystemAccessGuid, {1}, VolatileBoot);
  Prepare();
  RestoreUserDefaults();
  EXPECT_EQ(GetCachedNumber(FixedVariable::Setup, NumLock, 1), 0u);
  EXPECT_EQ(Entry(gValueCache, FixedVariable::BrowserSettings), Settings(0xBB, 1));
  // The access level of the current session stays, although it was 0 when the defaults were saved.
  EXPECT_EQ(Entry(gValueCache, FixedVariable::SystemAccess), Bytes{1});
  EXPECT_TRUE(gResetAtExit);
}

TEST_F(UserDefaults, AFailedSaveKeepsTheOldOnes) {
  Prepare();
  // With nothing saved yet, restoring is a no-op and asks for no reset.
  RestoreUserDefaults();
  EXPECT_FALSE(gResetAtExit);
  ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS);
  // Differs from the saved 0, so the final check can tell the old record from the one that failed
  // to be written.
  SetCachedNumber(FixedVariable::BrowserSettings, QuietBoot, 1, 1);
  pc.Nvram.WriteFailure.Always();
  EXPECT_EQ(SaveUserDefaults(), EFI_DEVICE_ERROR);
  RestoreUserDefaults();
  EXPECT_EQ(GetCachedNumber(FixedVariable::BrowserSettings, QuietBoot, 1), 0u);
}

// The count of UINT32_MAX forces reading to stop at the end of the data. A record is matched by
// name and vendor, so the wrong index 900 still delivers 7, 0. Skipped are the name that fills its
// field without a terminator, the value of three bytes for a variable of two, the foreign vendor
// and the last record, which lacks a byte.
TEST_F(UserDefaults, MovedVariablesAreFoundAndBadEntriesSkipped) {
  Bytes cutShort = SavedEntry(5, u"ORVVRBSetup", BrowserSettingsVariableGuid, Settings(0, 1));
  cutShort.pop_back();
  pc.Nvram.Set(u"UserDefaults", BrowserSettingsVariableGuid,
               Join({Pack(UINT32_MAX), SavedEntry(2, std::u16string(40, u'x'), EFI_GLOBAL_VARIABLE, {1, 0}),
                     SavedEntry(900, u"Timeout", EFI_GLOBAL_VARIABLE, {7, 0}),
                     SavedEntry(2, u"Timeout", EFI_GLOBAL_VARIABLE, {8, 0, 0}),
                     SavedEntry(2, u"Timeout", Vendor, {9, 0}), cutShort}));
  Prepare();
  RestoreUserDefaults();
  EXPECT_EQ(Entry(gValueCache, FixedVariable::Timeout), (Bytes{7, 0}));
  EXPECT_EQ(Entry(gValueCache, FixedVariable::BrowserSettings), Settings(0, 0));
}

}  // namespace
}  // namespace foyer::test
