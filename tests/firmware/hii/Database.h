// The HII database and string protocols.
#pragma once

#include <list>

#include "platform/uefi/HiiDatabase.h"
#include "platform/uefi/HiiString.h"
#include "tests/firmware/hii/StringPackage.h"

namespace foyer::test {

// One driver's registration, with its strings parsed and its other packages kept as raw bytes.
// Serialise has to draw on both members to give back the whole list.
struct PackageList {
  EFI_HII_HANDLE Handle;
  EFI_GUID Guid;
  EFI_HANDLE Driver;
  /// Every package but the strings, each with its header.
  std::vector<Bytes> Packages;
  std::vector<StringPackage> Strings;

  /// The packages of one type, or all of them.
  std::vector<Bytes> Serialise(uint8_t type = EFI_HII_PACKAGE_TYPE_ALL) const;
  bool Has(uint8_t type) const;
  // The result points into Strings, so adding or removing an element there can leave it dangling.
  StringPackage* StringsIn(std::string_view language);
};

class HiiDatabase {
 public:
  void PowerOn();
  // This is the live container, not a copy: a reference to an element dies when that list is
  // removed.
  const std::list<PackageList>& Lists() const { return lists_; }
  // Counts the registered listeners, not the calls made to them.
  size_t Notifications() const { return listeners_.size(); }

 private:
  using Database = const EFI_HII_DATABASE_PROTOCOL;
  using Strings = const EFI_HII_STRING_PROTOCOL;
  // One registration: the package type and the event it is for, and the function to call.
  struct Listener {
    uint8_t PackageType;
    UINTN Event;
    EFI_HII_DATABASE_NOTIFY Notify;
  };

  // The pointer leads into lists_, and std::list keeps elements in place, so it survives the
  // arrival or removal of other lists. A vector would not give that.
  PackageList* Find(EFI_HII_HANDLE handle);
  void Notify(const PackageList& packages, UINTN event);

  EFI_STATUS NewPackageList(Database*, const EFI_HII_PACKAGE_LIST_HEADER* header, EFI_HANDLE driver,
                            EFI_HII_HANDLE* handle);
  EFI_STATUS RemovePackageList(Database*, EFI_HII_HANDLE handle);
  EFI_STATUS UpdatePackageList(Database*, EFI_HII_HANDLE handle, const EFI_HII_PACKAGE_LIST_HEADER* header);
  EFI_STATUS ListPackageLists(Database*, uint8_t type, const EFI_GUID*, UINTN* size, EFI_HII_HANDLE* handles);
  EFI_STATUS ExportPackageLists(Database*, EFI_HII_HANDLE handle, UINTN* size, EFI_HII_PACKAGE_LIST_HEADER* buffer);
  EFI_STATUS RegisterPackageNotify(Database*, uint8_t type, const EFI_GUID* guid, EFI_HII_DATABASE_NOTIFY notify,
                                   UINTN event, EFI_HANDLE* registration);
  EFI_STATUS UnregisterPackageNotify(Database*, EFI_HANDLE registration);
  EFI_STATUS GetPackageListHandle(Database*, EFI_HII_HANDLE handle, EFI_HANDLE* driver);

  EFI_STATUS NewString(Strings*, EFI_HII_HANDLE handle, EFI_STRING_ID* token, const CHAR8* language, const CHAR16*,
                       const CHAR16* text, const EFI_FONT_INFO*);
  EFI_STATUS GetString(Strings*, const CHAR8* language, EFI_HII_HANDLE handle, EFI_STRING_ID token, CHAR16* text,
                       UINTN* size, EFI_FONT_INFO** font);
  EFI_STATUS SetString(Strings*, EFI_HII_HANDLE handle, EFI_STRING_ID token, const CHAR8* language, const CHAR16* text,
                       const EFI_FONT_INFO*);
  EFI_STATUS GetLanguages(Strings*, EFI_HII_HANDLE handle, CHAR8* languages, UINTN* size);
  EFI_STATUS GetSecondaryLanguages(Strings*, EFI_HII_HANDLE handle, const CHAR8* primary, CHAR8* languages,
                                   UINTN* size);

  // Both protocol tables are members, so a pointer to either is good only while this object lives
  // at the same address.
  EFI_HII_DATABASE_PROTOCOL database_{};
  EFI_HII_STRING_PROTOCOL strings_{};
  std::list<PackageList> lists_;
  std::list<Listener> listeners_;
  // Handles of this database are numbers and not addresses of objects, so they must not be
  // dereferenced.
  uintptr_t lastHandle_ = 0xC0000000;
};

}  // namespace foyer::test
