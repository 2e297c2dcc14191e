#include "browser/forms/StringWidth.h"

#include "core/lib/HiiString.h"
#include "core/post/TextCells.h"

namespace foyer {

size_t GetStringDisplayWidth(EFI_HII_HANDLE handle, EFI_STRING_ID token) {
  return GetStringCellWidth(HiiGetString(handle, token));
}

size_t GetStringMaxLineWidth(EFI_HII_HANDLE handle, EFI_STRING_ID token) {
  constexpr std::u16string_view LineEnd = u"\r\n";
  const String text = HiiGetString(handle, token);
  size_t widest = 0;
  for (std::u16string_view rest = text; !rest.empty();) {
    const std::u16string_view line = rest.substr(0, rest.find(LineEnd));
    widest = std::max(widest, GetStringCellWidth(line));
    rest.remove_prefix(std::min(rest.size(), line.size() + LineEnd.size()));
  }
  return widest;
}

}  // namespace foyer
