#include "browser/data/SetupLists.h"

#include "browser/data/SetupData.h"

namespace foyer {
namespace {

constexpr size_t BlockSize = 16 * 1024;
constexpr size_t RecordAlignment = 8;

constinit SetupLists* gBuiltLists = nullptr;

}  // namespace

Result<MutableByteSpan> SetupLists::Allocate(size_t size) {
  const size_t padded = (size + RecordAlignment - 1) / RecordAlignment * RecordAlignment;
  if (padded > unused_.size()) {
    TRY(blocks_.Append(TRY(Buffer::WithSize(padded > BlockSize ? padded : BlockSize))));
    unused_ = blocks_.back();
  }
  return std::exchange(unused_, unused_.subspan(padded)).first(size);
}

template <typename Record>
Result<uint32_t> SetupLists::Append(Vector<Record*>& list, const Record& record) {
  // Indices are kept in 16 bits, and the largest means "none".
  if (list.size() >= UINT16_MAX) return EFI_OUT_OF_RESOURCES;
  TRY(list.Append(new (TRY(Allocate(sizeof(Record))).data()) Record(record)));
  return list.size() - 1;
}

Result<uint16_t> SetupLists::AddPage(const PageHead& head, std::span<ControlRecord* const> controls) {
  PageRecord page{head};
  TRY(SetControls(page, controls));
  return TRY(Append(pages_, page));
}

Result<uint32_t> SetupLists::AddVariable(const VariableRecord& variable) { return Append(variables_, variable); }

Result<uint16_t> SetupLists::AddGuid(const GuidRecord& guid) { return TRY(Append(guids_, guid)); }

Result<ControlRecord*> SetupLists::AddControl(const ControlRecord& head, ByteSpan defaults) {
  const MutableByteSpan record = TRY(Allocate(head.Size()));
  CopyBytes(record.subspan(sizeof(head)), defaults);
  return new (record.data()) ControlRecord(head);
}

Result<ControlRecord*> SetupLists::CopyControl(const ControlRecord& record) {
  return AddControl(record, record.Bytes().subspan(sizeof(record)));
}

EFI_STATUS SetupLists::SetControls(PageRecord& page, std::span<ControlRecord* const> controls) {
  const MutableByteSpan array = TRY(Allocate(controls.size_bytes()));
  CopyBytes(array, ContentBytes(controls));
  page.Controls = {reinterpret_cast<ControlRecord* const*>(array.data()), controls.size()};
  return EFI_SUCCESS;
}

SetupLists& CurrentLists() { return gBuiltLists != nullptr ? *gBuiltLists : gSetupData.Lists; }

void SetCurrentLists(SetupLists* built) { gBuiltLists = built; }

}  // namespace foyer
