#include "ui/UiObject.h"

namespace foyer {
namespace {

/// Chained through the objects themselves, so that retiring cannot fail.
constinit UiObject* gRetired = nullptr;

}  // namespace

void Retire(Owned<UiObject> object) {
  if (!object) return;
  object->MarkRetired();
  object->nextRetired_.Reset(gRetired);
  gRetired = object.Release();
}

void DestroyRetiredObjects() {
  while (gRetired != nullptr) {
    const Owned<UiObject> object(gRetired);
    gRetired = object->nextRetired_.Release();
  }
}

}  // namespace foyer
