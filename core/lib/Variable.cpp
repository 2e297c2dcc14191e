#include "core/lib/Variable.h"

#include "core/lib/Services.h"

namespace foyer {

Result<Buffer> GetVariableAlloc(const CHAR16* name, const EFI_GUID& vendor, uint32_t* attributes) {
  UINTN size = 0;
  const EFI_STATUS probe = gRuntimeServices->GetVariable(name, &vendor, attributes, &size, nullptr);
  if (probe != EFI_BUFFER_TOO_SMALL) return probe;
  Buffer data = TRY(Buffer::WithSize(size + 1));
  data.Truncate(TRY(ReadVariableInto(name, vendor, data.Span().first(size), attributes)));
  return data;
}

Result<size_t> ReadVariableInto(const CHAR16* name, const EFI_GUID& vendor, MutableByteSpan data,
                                uint32_t* attributes) {
  UINTN size = data.size();
  TRY(gRuntimeServices->GetVariable(name, &vendor, attributes, &size, data.data()));
  return size;
}

EFI_STATUS WriteVariable(const CHAR16* name, const EFI_GUID& vendor, uint32_t attributes, ByteSpan data) {
  return gRuntimeServices->SetVariable(name, &vendor, attributes, data.size(), data.data());
}

EFI_STATUS DeleteVariable(const CHAR16* name, const EFI_GUID& vendor, uint32_t attributes) {
  return WriteVariable(name, vendor, attributes, {});
}

EFI_STATUS ForEachVariableName(FunctionRef<EFI_STATUS(const CHAR16*, const EFI_GUID&)> visit) {
  constexpr size_t UsualNameLength = 40;
  auto name = TRY(Vector<CHAR16>::WithSize(UsualNameLength));
  EFI_GUID vendor = {};
  while (true) {
    UINTN size = ContentBytes(name).size();
    const EFI_STATUS status = gRuntimeServices->GetNextVariableName(&size, name.data(), &vendor);
    if (status == EFI_NOT_FOUND) return EFI_SUCCESS;
    if (status == EFI_BUFFER_TOO_SMALL && size > ContentBytes(name).size()) {
      TRY(name.Resize(size / sizeof(CHAR16) + 1));
    } else {
      TRY(status);
      TRY(visit(name.data(), vendor));
    }
  }
}

}  // namespace foyer
