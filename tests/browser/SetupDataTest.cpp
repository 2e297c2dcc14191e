#include <algorithm>
#include <gtest/gtest.h>

#include "browser/data/SetupData.h"
#include "browser/forms/FormSets.h"
#include "browser/ifr/Opcode.h"
#include "tests/firmware/Machine.h"
#include "tests/support/FormDriver.h"
#include "tools/forms/SetupDataWriter.h"

namespace foyer::test {
namespace {

constexpr EFI_GUID Vendor = "11111111-2222-3333-4444-555555555555"_guid;

/// One page with one question, which has a standard default of 7 and a manufacturing default of 9.
Bytes SmallSetupData() {
  tools::FormSet set(Vendor, "Set");
  set.Class(1, 2);
  const tools::VarStore store = set.BufferStore("Data", Vendor, 4);
  const tools::Item level = set.Form(77, "Page").SuppressIf(false).Numeric("Level", store.At(3, 1));
  level.Id(5).Default(7).Default(9, EFI_HII_DEFAULT_CLASS_MANUFACTURING).ResetRequired();
  return tools::BuildSetupData(set, {{Vendor, u"a|b", SpecialFlags::LaunchFilePaths, SpecialKind::Exit}});
}

/// Finds records by bare offsets, so that the writer and the reader cannot be wrong together.
struct StoredLayout {
  explicit StoredLayout(const Bytes& data) : Data(data) {}
  uint32_t U32(size_t at) const { return Unpack<uint32_t>(Data, at); }
  uint16_t U16(size_t at) const { return Unpack<uint16_t>(Data, at); }
  size_t FirstIn(size_t list) const { return list + U32(list + 4); }

  const Bytes& Data;
  size_t Root = U32(U32(44) + 4);
  size_t Page = U32(U32(44) + 8);
  size_t Control = U32(48) + U32(Page + 32);
  size_t Variable = FirstIn(U32(52));
  size_t Special = FirstIn(U32(60));
  size_t Guid = FirstIn(U32(64)) + 20;
};

TEST(SetupData, IsStoredInItsFixedLayout) {
  const Bytes data = SmallSetupData();
  const StoredLayout at(data);
  EXPECT_EQ(Unpack<EFI_GUID>(data, 20), Vendor);
  EXPECT_EQ(at.Page - at.Root, 40u);
  EXPECT_EQ(at.U16(at.Page + 10), 77);
  EXPECT_EQ(at.U32(at.Page + 28), 1u);
  EXPECT_EQ(at.U16(at.Control + 12), 5);
  EXPECT_EQ(at.U16(at.Control + 20), 11);
  EXPECT_EQ(at.U32(at.Control + 28), 0x09u);
  EXPECT_EQ(Unpack<int64_t>(data, at.Control + 48), -4);
  EXPECT_EQ(Bytes(&data[at.Control + 64], &data[at.Control + 72]), (Bytes{9, 7, 0, 0, 7, 1, 0, 9}));
  EXPECT_EQ(at.U16(at.Variable + 16), u'D');
  EXPECT_EQ(at.U16(at.Variable + 120), 4);
  EXPECT_EQ(at.U32(at.Special + 100), 2u);
  EXPECT_EQ(at.U32(at.Guid + 16), 0x00020001u);
}

TEST(SetupData, DamageIsRefusedAtEntryAndLeavesNothingBehind) {
  const Bytes good = SmallSetupData();
  const StoredLayout at(good);
  const std::pair<const char*, std::pair<size_t, Bytes>> damage[] = {
      {"page list outside", {44, Pack(0xFFFFFFF0u)}},
      {"no pages", {at.U32(44), Pack(0u)}},
      {"endless variable list", {at.U32(52), Pack(0xFFFFFFFFu)}},
      {"size table ends before it begins", {56, Pack(at.U32(60) + 8)}},
      {"GUID index", {at.Page + 8, {2}}},
      {"parent", {at.Page + 18, {2}}},
      {"control outside", {at.Page + 32, Pack(0x7FFFFFFFu)}},
      {"destination", {at.Control + 24, {2, 0}}},
      {"defaults past the end", {at.Control + 58, {0xFF, 0xFF}}},
      {"unterminated name", {at.Variable + 16, Bytes(80, 'x')}},
  };
  Machine pc;
  pc.StartFirmware();
  const Census before = pc.TakeCensus();
  for (const auto& [what, patch] : damage) {
    Bytes data = good;
    std::ranges::copy(patch.second, &data[patch.first]);
    EXPECT_EQ(SetSetupDataPointers(data), EFI_VOLUME_CORRUPTED) << what;
  }
  for (size_t size = 0; size < good.size(); ++size) {
    EXPECT_EQ(SetSetupDataPointers(ByteSpan(good).first(size)), EFI_VOLUME_CORRUPTED) << size;
  }
  EXPECT_EQ(pc.TakeCensus(), before);
  EXPECT_EQ(SetSetupDataPointers(good), EFI_SUCCESS);

  pc.Volume.PutFreeform(DriverFileGuid, SetupDataSectionGuid, Bytes(good.begin(), good.end() - 1));
  EXPECT_EQ(pc.StartDriver().EntryStatus(), EFI_VOLUME_CORRUPTED);
}

/// What the screen and the caches see of every control of the Setup form set. Only the fail-safe defaults may differ:
/// the firmware build takes them from the manufacturing store.
std::vector<std::string> DescribeControls(const EFI_GUID& formSet = SetupFormSetGuid) {
  std::vector<std::string> lines;
  for (const PageRecord* page : CurrentLists().Pages()) {
    if (page->HiiHandle == nullptr || GetGuidRecord(*page)->FormSetGuid != formSet) continue;
    for (const ControlRecord* control : page->Controls) {
      const ControlType type = control->Type == ControlType::Checkbox ? ControlType::OneOf : control->Type;
      // Those without storage of their own are given one only while the form set is parsed.
      const bool stores = control->Opcode == nullptr || !IsQuestion(control->Opcode) ||
                          ReadOpcode<EFI_IFR_QUESTION>(control->Opcode).Question.VarStoreId != 0;
      const VariableRecord* variable = stores ? GetVariableRecord(control->VariableIndex) : nullptr;
      const PageRecord* destination = GetPageRecord(control->DestPageId);
      const ByteSpan standardAndExtras = control->Bytes().subspan(sizeof(ControlRecord) + control->DefaultWidth);
      lines.push_back(testing::PrintToString(std::tuple(
          page->FormId + 0, std::to_underlying(type), control->QuestionId, control->PromptToken, control->HelpToken,
          std::to_underlying(Without(control->Flags, ControlFlags::AccessMask)), control->ScopeOpcodeCount,
          control->DevicePathToken, control->FocusQuestionId, control->ExtraDefaultCount,
          variable != nullptr ? tools::ToUtf8(variable->Name) : "", destination != nullptr ? destination->FormId : 0,
          control->Condition != nullptr ? Unpack<uint32_t>({reinterpret_cast<const uint8_t*>(control->Condition), 4})
                                        : 0,
          control->Opcode != nullptr ? Unpack<uint16_t>({reinterpret_cast<const uint8_t*>(control->Opcode), 2}) : 0,
          Bytes(standardAndExtras.begin(), standardAndExtras.end()))));
    }
  }
  return lines;
}

TEST(SetupData, TheStoredPagesAgreeWithThoseParsedFromTheSameForms) {
  Machine pc;
  pc.StartDriver();
  ASSERT_EQ(ParseAllFormSets(), EFI_SUCCESS);
  const std::vector<std::string> stored = DescribeControls();
  EXPECT_EQ(GetPageRecord(3)->FormId + 0, SetupForm::Main);
  EXPECT_EQ(GetPageRecord(4)->FormId + 0, SetupForm::Favorites);
  FreeSetupData();

  // A package of another length makes the stored pages stale.
  ++gSetupData.FormSetSizes[0].PackageLength;
  ASSERT_EQ(ParseAllFormSets(), EFI_SUCCESS);
  const std::vector<std::string> parsed = DescribeControls();
  ASSERT_GT(stored.size(), 100u);
  ASSERT_EQ(stored.size(), parsed.size());
  for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i], parsed[i]);
}

/// What the board's own forms do not use: a modal and a locked form, a device path, checks and folded scopes.
void AddMarkedForms(tools::FormSet& set) {
  const tools::VarStore store = set.BufferStore("Data", Vendor, 8);
  const tools::Block form = set.Form(1, "Page");
  form.With(IfrOp::ModalTag);
  form.OneOf("Mode", store.At(0, 1))
      .Options({"A", "B", "C"})
      .Default(1)
      .Default(2, EFI_HII_DEFAULT_CLASS_MANUFACTURING)
      .InconsistentIf(false, "Never");
  form.Subtitle("Below");
  form.With(IfrOp::Locked);
  form.Numeric("Level", store.At(2, 2)).With(IfrOp::VarStoreDevice, tools::Pack(uint16_t{0x1234})).Default(3, 7);
  form.GrayOutIf(true).Checkbox("Flag", store.At(4, 1)).NoSubmitIf(true, "Always");
}

TEST(SetupData, MarksAndFoldedScopesAreStoredAsTheBrowserParsesThem) {
  tools::FormSet set(Vendor, "Marked");
  AddMarkedForms(set);
  Machine pc;
  pc.StartFirmware();
  pc.Volume.PutFreeform(DriverFileGuid, SetupDataSectionGuid, tools::BuildSetupData(set));
  pc.StartDriver();
  FormDriver driver;
  driver.Publish(set);
  ASSERT_EQ(ParseAllFormSets(), EFI_SUCCESS);
  const std::vector<std::string> stored = DescribeControls(Vendor);
  FreeSetupData();
  ++gSetupData.FormSetSizes[0].PackageLength;
  ASSERT_EQ(ParseAllFormSets(), EFI_SUCCESS);
  EXPECT_EQ(stored.size(), 8u);
  EXPECT_EQ(stored, DescribeControls(Vendor));
}

}  // namespace
}  // namespace foyer::test
