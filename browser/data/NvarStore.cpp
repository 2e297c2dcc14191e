#include "browser/data/NvarStore.h"

#include "core/lib/ByteReader.h"

namespace foyer {
namespace {

constexpr uint16_t ErasedSize = 0xFFFF;

/// The extended header begins with its attributes and ends with its own size.
constexpr size_t SmallestExtendedHeader = sizeof(uint8_t) + sizeof(uint16_t);
constexpr uint8_t ChecksumKept = 0x01;

struct NvarRecord {
  NvarHeader Header;
  /// Between the header and the extended header.
  ByteSpan Body;

  bool IsHead() const {
    return Has(Header.Attributes, NvarAttributes::Valid) && !Has(Header.Attributes, NvarAttributes::DataOnly);
  }
};

/// A header whose size can be used to step over the record, whatever else is wrong with it.
Result<NvarHeader> ReadHeader(ByteSpan store, size_t at) {
  const auto header = TRY(ReadAt<NvarHeader>(store, at));
  if (header.Size == ErasedSize || header.Size <= sizeof(header) || header.Size > store.size() - at) {
    return EFI_NOT_FOUND;
  }
  return header;
}

bool ChecksumHolds(const NvarHeader& header, ByteSpan afterHeader) {
  unsigned sum = std::to_underlying(header.Attributes) + (header.Size & 0xFF) + (header.Size >> 8);
  for (const uint8_t byte : afterHeader) sum += byte;
  return sum % 256 == 0;
}

Result<NvarRecord> ReadValidRecord(ByteSpan store, size_t at) {
  const NvarHeader header = TRY(ReadHeader(store, at));
  if (header.Signature != NvarHeader::Magic || header.Attributes == NvarAttributes::Erased) return EFI_NOT_FOUND;
  const size_t next = header.Next;
  if (next != NvarHeader::NoNext && (next < header.Size || next > store.size() - at)) return EFI_NOT_FOUND;

  const ByteSpan rest = store.subspan(at, header.Size).subspan(sizeof(header));
  if (!Has(header.Attributes, NvarAttributes::ExtendedHeader)) return NvarRecord{header, rest};

  const auto extendedSize = TRY(ReadAt<uint16_t>(rest, rest.size() - sizeof(uint16_t)));
  if (extendedSize < SmallestExtendedHeader || extendedSize > rest.size()) return EFI_NOT_FOUND;
  const ByteSpan body = rest.first(rest.size() - extendedSize);
  const bool checked = Has(header.Attributes, NvarAttributes::Valid) && (rest[body.size()] & ChecksumKept) != 0;
  if (checked && !ChecksumHolds(header, rest)) return EFI_NOT_FOUND;
  return NvarRecord{header, body};
}

Result<EFI_GUID> ReadVendor(ByteReader& in, const NvarHeader& header, ByteSpan store) {
  if (Has(header.Attributes, NvarAttributes::FullGuid)) return in.Read<EFI_GUID>();
  const size_t fromEnd = (size_t{TRY(in.Read<uint8_t>())} + 1) * sizeof(EFI_GUID);
  if (fromEnd > store.size()) return EFI_NOT_FOUND;
  return ReadAt<EFI_GUID>(store, store.size() - fromEnd);
}

/// Reads the whole name, and answers whether it is the wanted one.
Result<bool> ReadName(ByteReader& in, const NvarHeader& header, std::u16string_view wanted) {
  const bool ascii = Has(header.Attributes, NvarAttributes::AsciiName);
  bool same = true;
  for (size_t i = 0;; ++i) {
    const char16_t character = ascii ? TRY(in.Read<uint8_t>()) : TRY(in.Read<char16_t>());
    if (character == 0) return same && i == wanted.size();
    same = same && i < wanted.size() && wanted[i] == character;
  }
}

bool Matches(const NvarRecord& record, ByteSpan store, std::u16string_view name, const EFI_GUID& vendor) {
  ByteReader in(record.Body);
  const auto guid = ReadVendor(in, record.Header, store);
  return guid && *guid == vendor && ReadName(in, record.Header, name).ValueOr(false);
}

Result<ByteSpan> DataOf(const NvarRecord& record, ByteSpan store) {
  ByteReader in(record.Body);
  if (!Has(record.Header.Attributes, NvarAttributes::DataOnly)) {
    TRY(ReadVendor(in, record.Header, store));
    TRY(ReadName(in, record.Header, {}));
  }
  return in.Rest();
}

Result<ByteSpan> LatestData(ByteSpan store, size_t at, NvarRecord record) {
  while (record.Header.Next != NvarHeader::NoNext) {
    at += record.Header.Next;
    const auto next = ReadValidRecord(store, at);
    if (!next) break;
    record = *next;
  }
  return DataOf(record, store);
}

}  // namespace

Result<ByteSpan> GetVariableFromNvarStore(ByteSpan store, std::u16string_view name, const EFI_GUID& vendor) {
  // A store that does not even begin with a record is not searched for one.
  if (!ReadValidRecord(store, 0)) return EFI_NOT_FOUND;
  for (size_t at = 0; const auto header = ReadHeader(store, at); at += header->Size) {
    const auto record = ReadValidRecord(store, at);
    if (record && record->IsHead() && Matches(*record, store, name, vendor)) return LatestData(store, at, *record);
  }
  return EFI_NOT_FOUND;
}

}  // namespace foyer
