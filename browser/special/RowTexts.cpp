#include "browser/special/RowTexts.h"

namespace foyer {
namespace {

struct RowText {
  EFI_HII_HANDLE Handle = nullptr;
  ReusableToken Slot;
  EFI_STRING_ID Token = NoString;
  /// What the token holds. Writing a string costs the firmware far more than this comparison.
  String Text;
  bool InUse = false;
};

constinit Vector<RowText> gRowTexts;

Result<RowText*> FindSlot(EFI_HII_HANDLE handle, std::u16string_view text) {
  RowText* spare = nullptr;
  for (RowText& row : gRowTexts) {
    if (row.Handle != handle) continue;
    if (row.Text == text) return &row;
    if (!row.InUse && spare == nullptr) spare = &row;
  }
  if (spare != nullptr) return spare;
  TRY(gRowTexts.Append({}));
  gRowTexts.back().Handle = handle;
  return &gRowTexts.back();
}

}  // namespace

void ReleaseRowTexts() {
  for (RowText& row : gRowTexts) row.InUse = false;
}

Result<EFI_STRING_ID> RowTextToken(EFI_HII_HANDLE handle, std::u16string_view text) {
  RowText& row = *TRY(FindSlot(handle, text));
  if (row.Token == NoString || row.Text != text) {
    row.Text = TRY(String::Copy(text));
    row.Token = row.Slot.Set(row.Text.CStr(), handle);
    if (row.Token == NoString) return EFI_OUT_OF_RESOURCES;
  }
  row.InUse = true;
  return row.Token;
}

}  // namespace foyer
