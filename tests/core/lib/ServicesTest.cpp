// Pool and its owners, variables, signals and firmware files.
#include <gmock/gmock.h>

#include "core/lib/Event.h"
#include "core/lib/FirmwareFile.h"
#include "core/lib/Services.h"
#include "core/lib/String.h"
#include "core/lib/Variable.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

constexpr EFI_GUID Vendor = "11111111-2222-3333-4444-555555555555"_guid;

TEST(Vectors, AFailedGrowthKeepsTheElementsAndNothingLeaks) {
  Machine pc;
  pc.StartFirmware();
  {
    Vector<String> names;
    for (const auto* name : {u"d", u"b"}) ASSERT_EQ(names.Insert(0, *String::Copy(name)), EFI_SUCCESS);
    String third = *String::Copy(u"x");
    pc.Pool.Failure.At(1);
    EXPECT_EQ(names.Insert(0, std::move(third)), EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(names.Resize(SIZE_MAX / sizeof(String) + 2), EFI_OUT_OF_RESOURCES);

    ASSERT_EQ(names.Insert(1, *String::Copy(u"c")), EFI_SUCCESS);
    names.Erase(0);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0] == u"c" && names[1] == u"d");
  }
  EXPECT_EQ(pc.Pool.LeaksSince(0), "");
}

TEST(Memory, BytesCompareAsSignedNumbers) {
  Bytes first(20, 0x11);
  Bytes second = first;
  for (const size_t length : {0, 7, 8, 9, 20}) EXPECT_EQ(CompareMem(first.data(), second.data(), length), 0) << length;
  first[13] = 0x80;
  second[13] = 0x7F;
  EXPECT_EQ(CompareMem(first.data(), second.data(), 20), -0x80 - 0x7F);
  EXPECT_EQ(CompareMem(second.data() + 1, first.data() + 1, 19), 0x7F + 0x80);
  EXPECT_EQ(CompareMem(first.data(), second.data(), 13), 0);
}

TEST(Memory, AGrownBlockKeepsItsBytesAndAFailedOneKeepsTheOld) {
  Machine pc;
  pc.StartFirmware();
  auto* block = static_cast<uint8_t*>(AllocateBootServicesPool(3));
  ASSERT_NE(block, nullptr);
  CopyBytes({block, 3}, Bytes{1, 2, 3});
  pc.Pool.Failure.At(1);
  EXPECT_EQ(ReallocPool(block, 3, 5), nullptr);
  EXPECT_EQ(block[2], 3);
  block = static_cast<uint8_t*>(ReallocPool(block, 3, 5));
  EXPECT_THAT(std::span(block, 5), ElementsAre(1, 2, 3, 0, 0));
  block = static_cast<uint8_t*>(ReallocPool(block, 5, 2));
  EXPECT_THAT(std::span(block, 2), ElementsAre(1, 2));
  FreePool(block);
  EXPECT_EQ(pc.Pool.LeaksSince(0), "");
}

TEST(Variables, AreReadWholeWithAZeroBehindThem) {
  Machine pc;
  pc.Nvram.Set(u"Three", Vendor, {1, 2, 3}, PersistentBoot);
  pc.StartFirmware();

  uint32_t attributes = 0;
  const Buffer data = *GetVariableAlloc(u"Three", Vendor, &attributes);
  EXPECT_THAT(data.Span(), ElementsAre(1, 2, 3));
  EXPECT_EQ(*data.end(), 0);
  EXPECT_EQ(attributes, PersistentBoot);

  EXPECT_EQ(*ReadVariable<uint64_t>(u"Three", Vendor), 0x030201u);
  EXPECT_EQ(ReadVariable<uint16_t>(u"Three", Vendor).Status(), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(GetVariableAlloc(u"Three", EFI_GLOBAL_VARIABLE).Status(), EFI_NOT_FOUND);
  pc.Pool.Failure.At(1);
  EXPECT_EQ(GetVariableAlloc(u"Three", Vendor).Status(), EFI_OUT_OF_RESOURCES);
}

TEST(Variables, TheWalkGrowsItsBufferForALongName) {
  Machine pc;
  const std::vector<std::u16string> names = {u"A", std::u16string(200, u'B'), u"C"};
  for (const auto& name : names) pc.Nvram.Set(name, Vendor, {1});
  pc.StartFirmware();

  std::vector<std::u16string> seen;
  const auto note = [&](const CHAR16* name, const EFI_GUID&) {
    seen.emplace_back(name);
    return EFI_SUCCESS;
  };
  EXPECT_EQ(ForEachVariableName(note), EFI_SUCCESS);
  EXPECT_EQ(seen, names);
}

TEST(Signals, ReachListenersUntilTheirEventIsGoneAndLeaveNothingBehind) {
  Machine pc;
  const Census before = pc.StartFirmware().TakeCensus();
  int heard = 0;
  const auto count = [](EFI_EVENT, void* counter) { ++*static_cast<int*>(counter); };
  {
    const auto forProtocol = RegisterProtocolNotifyCallback(Vendor, count, &heard);
    const auto inGroup = Event::Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, count, &heard, &Vendor);
    SignalProtocolEvent(Vendor);
    EXPECT_EQ(heard, 1);
    SignalEventGroup(Vendor);
    EXPECT_EQ(heard, 2);
  }
  SignalProtocolEvent(Vendor);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(pc.TakeCensus(), before);
}

TEST(Priority, ScopesNestInBothDirections) {
  Machine pc;
  pc.StartFirmware();
  {
    const RaisedTpl high(TPL_NOTIFY);
    const RaisedTpl lower(TPL_CALLBACK);
    {
      const ApplicationTpl flow;
      EXPECT_EQ(CurrentTpl(), TPL_APPLICATION);
    }
    EXPECT_EQ(CurrentTpl(), TPL_NOTIFY);
  }
  EXPECT_EQ(CurrentTpl(), TPL_APPLICATION);
}

TEST(FirmwareFiles, AFreeformSectionIsFoundByItsSubtype) {
  Machine pc;
  pc.Volume.Put({.Name = Vendor, .Sections = {{EFI_SECTION_FREEFORM_SUBTYPE_GUID, {1, 2}}}});
  pc.Volume.PutFreeform(Vendor, EFI_GLOBAL_VARIABLE, {3});
  pc.Volume.PutFreeform(Vendor, Vendor, {4, 5});
  pc.StartFirmware();

  EXPECT_THAT(ReadFreeformSection(Vendor, Vendor)->Span(), ElementsAre(4, 5));
  EXPECT_EQ(ReadFreeformSection(Vendor, EFI_EVENT_GROUP_READY_TO_BOOT).Status(), EFI_NOT_FOUND);
  EXPECT_EQ(ReadFirmwareSection(Vendor).Status(), EFI_NOT_FOUND);
  EXPECT_EQ(pc.Pool.LeaksSince(0), "");
}

}  // namespace
}  // namespace foyer::test
