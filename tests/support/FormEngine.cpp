/*
 * Starts the form engine on setup data built from a test's form set, then finds pages and controls
 * by the text they show. The lookups walk the current lists, so StartFormEngine must have run.
 */
#include "tests/support/FormEngine.h"

#include "browser/data/SetupData.h"
#include "browser/forms/PageLookup.h"
#include "core/lib/HiiString.h"
#include "core/lib/Language.h"
#include "tests/firmware/Common.h"
#include "tools/forms/SetupDataWriter.h"

namespace foyer::test {

BareBoard::BareBoard() : FormSet(SetupFormSetGuid, "Board") {
  Class(SetupFormSetClass);
  Stores.push_back(BufferStore("Setup", SetupFormSetGuid, 64));
  // The size is read before each push, so with "Setup" at index 0 the fillers are named from
  // Fixed1 on.
  while (Stores.size() < FixedVariable::Count) {
    Stores.push_back(EfiStore("Fixed" + std::to_string(Stores.size()), SetupFormSetGuid, 64, 0));
  }
}

void StartFormEngine(const tools::FormSet& board) {
  SetCurrentLanguage("en-US");
  // Setup data is built only once HiiLibInit has succeeded.
  if (Failed(HiiLibInit()) || Failed(SetSetupDataPointers(tools::BuildSetupData(board)))) {
    Complain("the form engine did not start");
  }
}

const PageRecord* FindPageTitled(std::string_view title) {
  for (const PageRecord* page : CurrentLists().Pages()) {
    if (IsLive(page) && HiiGetString(page->HiiHandle, page->TitleToken) == tools::FromUtf8(title)) return page;
  }
  return nullptr;
}

const ControlRecord* FindControlPrompted(std::string_view prompt) {
  for (const PageRecord* page : CurrentLists().Pages()) {
    if (!IsLive(page)) continue;
    for (const ControlRecord* control : page->Controls) {
      // The first match in page order wins when several live pages have the same prompt.
      if (HiiGetString(control->HiiHandle, control->PromptToken) == tools::FromUtf8(prompt)) return control;
    }
  }
  return nullptr;
}

}  // namespace foyer::test
