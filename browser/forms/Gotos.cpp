#include "browser/forms/Gotos.h"

#include "browser/forms/PageLookup.h"
#include "browser/ifr/Opcode.h"
#include "core/lib/ByteReader.h"
#include "core/lib/HiiString.h"

namespace foyer {
namespace {

bool IsAtOrBelow(const PageRecord& page, const PageRecord& ancestor) {
  const PageRecord* at = &page;
  for (size_t steps = 0; at != nullptr && at->PageId != 0 && steps < PageCount(); ++steps) {
    if (at == &ancestor) return true;
    at = GetPageRecord(at->ParentPageId);
  }
  return false;
}

/// The destination becomes a child of the goto's page, so that Esc leads back, unless that would close a circle.
bool ResolveByFormSet(const PageRecord& page, ControlRecord& control, const EFI_IFR_REF3& ref) {
  PageRecord* destination = ref.FormSetId != EFI_GUID{} ? FindPageByFormSetAndForm(ref.FormSetId, ref.FormId) : nullptr;
  if (destination == nullptr) return false;
  control.DestPageId = destination->PageId;
  if (!IsAtOrBelow(page, *destination)) destination->ParentPageId = page.PageId;
  return true;
}

void ResolveInOwnFormSet(const PageRecord& page, ControlRecord& control, EFI_FORM_ID form) {
  const GuidRecord* own = GetGuidRecord(page);
  const PageRecord* destination = own != nullptr ? FindPageByFormSetAndForm(own->FormSetGuid, form) : nullptr;
  if (destination != nullptr) control.DestPageId = destination->PageId;
}

const PageRecord* FindPageByDevicePath(const ControlRecord& control, EFI_STRING_ID path) {
  return FindPageByDevicePathText(HiiGetString(control.HiiHandle, path));
}

bool HasQuestion(const PageRecord& page, EFI_QUESTION_ID id) {
  for (const ControlRecord* control : page.Controls) {
    if (control->QuestionId == id) return true;
  }
  return false;
}

/// The destination is the goto's default value.
void ResolveByValue(const PageRecord& page, ControlRecord& control) {
  if (control.DefaultWidth != sizeof(EFI_HII_REF)) return;
  const EFI_HII_REF value = *ReadAt<EFI_HII_REF>(control.StandardDefault());
  const PageRecord* destination = nullptr;
  if (value.DevicePath != 0) {
    destination = FindPageByDevicePath(control, value.DevicePath);
  } else if (value.FormSetGuid != EFI_GUID{}) {
    destination = FindPageByFormSetAndForm(value.FormSetGuid, value.FormId);
  }
  const bool found = destination != nullptr && HasQuestion(*destination, value.QuestionId);
  control.DestPageId = found ? destination->PageId : page.PageId;
  control.FocusQuestionId = found ? value.QuestionId : 0;
}

void ResolveRefTarget(const PageRecord& page, ControlRecord& control) {
  const size_t length = control.Opcode->Length;
  const auto ref = ReadOpcode<EFI_IFR_REF4>(control.Opcode);
  if (length == sizeof(EFI_IFR_QUESTION)) ResolveByValue(page, control);
  if (length >= sizeof(EFI_IFR_REF2)) control.FocusQuestionId = ref.QuestionId;
  if (length < sizeof(EFI_IFR_REF3)) return;

  const bool found = ResolveByFormSet(page, control, ref);
  if (length >= sizeof(EFI_IFR_REF4)) {
    const PageRecord* destination = FindPageByDevicePath(control, ref.DevicePath);
    control.DestPageId = destination != nullptr ? destination->PageId : page.PageId;
  } else if (!found) {
    ResolveInOwnFormSet(page, control, ref.FormId);
  }
}

}  // namespace

void ResolveRefTargets() {
  for (const PageRecord* page : CurrentLists().Pages()) {
    if (!IsLive(page)) continue;
    for (ControlRecord* control : page->Controls) {
      if (Is(control->Opcode, IfrOp::Ref)) ResolveRefTarget(*page, *control);
    }
  }
}

}  // namespace foyer
