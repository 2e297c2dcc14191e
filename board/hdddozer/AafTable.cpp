#include "board/hdddozer/AafTable.h"

#include "core/lib/ByteReader.h"
#include "platform/uefi/AcpiTable.h"

namespace foyer {
namespace {

/// Below this type a record's length is one byte; from it on, four.
constexpr uint8_t FirstLongType = 16;

/// The length of the record at the reader's position, which covers the whole record. EFI_NOT_FOUND for one that does
/// not even cover its own type and length, and so would make the walk stand still.
Result<uint32_t> RecordLength(ByteReader in) {
  const auto type = TRY(in.Read<uint8_t>());
  const uint32_t length = type < FirstLongType ? TRY(in.Read<uint8_t>()) : TRY(in.Read<uint32_t>());
  if (length < in.Position()) return EFI_NOT_FOUND;
  return length;
}

/// Copies `text` without its zero; the rest of the field keeps what it held.
template <size_t N, size_t M>
void PutText(CHAR8 (&field)[N], const char (&text)[M]) {
  static_assert(M - 1 <= N);
  __builtin_memcpy(field, text, M - 1);
}

}  // namespace

Result<size_t> FindAafSwitchRecord(ByteSpan table) {
  const auto header = TRY(ReadAt<EFI_ACPI_DESCRIPTION_HEADER>(table));
  const ByteSpan whole = table.first(std::min<size_t>(header.Length, table.size()));
  ByteReader in(whole, EFI_NOT_FOUND);
  TRY(in.Skip(sizeof(header)));
  while (!in.AtEnd()) {
    const size_t at = in.Position();
    const uint32_t length = TRY(RecordLength(ByteReader(in.Rest(), EFI_NOT_FOUND)));
    if (whole[at] == AafTableRecord::SwitchType) {
      if (length < sizeof(AafTableRecord) || in.Remaining() < sizeof(AafTableRecord)) return EFI_NOT_FOUND;
      return at;
    }
    TRY(in.Skip(length));
  }
  return EFI_NOT_FOUND;
}

void FillHddDozerAcpiRecord(MutableByteSpan record, const HddDozerBuffer* shared, bool publish) {
  AafTableRecord fields = *ReadAt<AafTableRecord>(record);
  fields.Type = AafTableRecord::SwitchType;
  fields.Length = sizeof(AafTableRecord);
  fields.State = 0;
  PutText(fields.SwitchName, "SATA_PWR_1");
  PutText(fields.HighState, "SIO GPIO10=High");
  PutText(fields.LowState, "SIO GPIO10=Low");
  fields.StateCount = AafTableRecord::GpioStateCount;
  if (shared != nullptr && publish) {
    fields.State = shared->Valid;
    fields.Ports = shared->Data;
  }
  static_cast<void>(WriteAt(record, 0, fields));
}

}  // namespace foyer
