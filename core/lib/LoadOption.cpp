#include "core/lib/LoadOption.h"

#include "core/lib/Print.h"
#include "core/lib/Variable.h"

namespace foyer {
namespace {

const CHAR16* OrderName(OptionKind kind) { return kind == OptionKind::Boot ? u"BootOrder" : u"DriverOrder"; }

}  // namespace

Result<LoadOption> ParseLoadOption(ByteSpan bytes) {
  ByteReader in(bytes);
  const auto attributes = TRY(in.Read<LoadOptionAttributes>());
  const auto pathsSize = TRY(in.Read<uint16_t>());
  auto description = TRY(in.ReadUcs2String());
  const auto paths = TRY(in.Take(pathsSize));
  const auto path = TRY(DevicePathView::From(paths));
  return LoadOption{attributes, std::move(description), paths, path, in.Rest()};
}

Result<Buffer> BuildLoadOption(LoadOptionAttributes attributes, std::u16string_view description, ByteSpan filePathList,
                               ByteSpan optionalData) {
  if (filePathList.size() > UINT16_MAX) return EFI_BAD_BUFFER_SIZE;
  const auto pathsSize = static_cast<uint16_t>(filePathList.size());
  const CHAR16 terminator = 0;
  Buffer bytes;
  for (const ByteSpan field : {BytesOf(attributes), BytesOf(pathsSize), ContentBytes(description), BytesOf(terminator),
                               filePathList, optionalData}) {
    TRY(bytes.AppendAll(field));
  }
  return bytes;
}

OptionVariableName::OptionVariableName(OptionKind kind, uint16_t number) {
  UnicodeSPrint(Text, kind == OptionKind::Boot ? u"Boot%04X" : u"Driver%04X", number);
}

Result<Vector<uint16_t>> OrderFromBytes(ByteSpan bytes) {
  auto order = TRY(Vector<uint16_t>::WithSize(bytes.size() / sizeof(uint16_t)));
  CopyBytes(MutableContentBytes(order), bytes);
  return order;
}

Result<Vector<uint16_t>> ReadStoredOrder(OptionKind kind) {
  const auto bytes = GetVariableAlloc(OrderName(kind), EFI_GLOBAL_VARIABLE);
  if (bytes.Status() == EFI_NOT_FOUND) return Vector<uint16_t>();
  if (!bytes) return bytes.Status();
  return OrderFromBytes(*bytes);
}

EFI_STATUS WriteStoredOrder(OptionKind kind, std::span<const uint16_t> order) {
  return WriteVariable(OrderName(kind), EFI_GLOBAL_VARIABLE, PersistentRuntime, ContentBytes(order));
}

}  // namespace foyer
