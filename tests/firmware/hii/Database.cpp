/*
 * Simulates the HII database and string protocols over one set of package lists. A list that comes
 * in as bytes is parsed into raw packages and, kept apart from them, decoded string packages,
 * which the string services read and edit in place. It is turned back into bytes for export and
 * for listeners. Changes to the packages are announced under a firmware lock: removals before they
 * happen, additions afterwards. The string services announce nothing.
 */
#include "tests/firmware/hii/Database.h"

#include <algorithm>

#include "tests/firmware/kernel/Events.h"
#include "tests/firmware/kernel/Handles.h"
#include "tests/firmware/kernel/Paths.h"
#include "tools/common/Files.h"

namespace foyer::test {
namespace {

uint8_t TypeOf(const Bytes& package) { return Unpack<EFI_HII_PACKAGE_HEADER>(package).Type; }

// The length in the header counts the header itself: 4 bytes for an empty body, 14 for one of 10.
Bytes MakePackage(uint8_t type, const Bytes& body) {
  return Join(
      {Pack(EFI_HII_PACKAGE_HEADER{static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_HEADER) + body.size()), type}), body});
}

// Gives nothing for a null list, a package with an impossible length or strings that can't be
// decoded. The end package is dropped, and a list that stops at its stated length without one is
// accepted.
std::optional<PackageList> Parse(const EFI_HII_PACKAGE_LIST_HEADER* list) {
  if (list == nullptr) return {};
  const std::span bytes(reinterpret_cast<const uint8_t*>(list), list->PackageLength);
  PackageList parsed{.Guid = list->PackageListGuid};
  for (size_t at = sizeof(*list); at < bytes.size();) {
    const auto header = Unpack<EFI_HII_PACKAGE_HEADER>(bytes, at);
    if (header.Type == EFI_HII_PACKAGE_END) break;
    // A length of 0 would keep the loop in place for ever, and one beyond the remaining bytes
    // would reach past the list.
    if (header.Length < sizeof(header) || header.Length > bytes.size() - at) return {};
    // The exchange hands over the old offset and moves on in one step: a package of 12 bytes at
    // offset 20 gives the span from 20, and the next header is read at 32.
    const auto package = bytes.subspan(std::exchange(at, at + header.Length), header.Length);
    if (header.Type != EFI_HII_PACKAGE_STRINGS) {
      parsed.Packages.emplace_back(package.begin(), package.end());
    } else if (auto strings = StringPackage::Parse(package)) {
      parsed.Strings.push_back(std::move(*strings));
    } else {
      return {};
    }
  }
  return parsed;
}

// Adds the end package that Parse leaves out. The size covers the list header as well, so a list
// without packages takes 20 + 4 = 24 bytes.
Bytes Export(const PackageList& list) {
  Bytes body;
  for (const Bytes& package : list.Serialise()) tools::PutBytes(body, package);
  tools::PutBytes(body, MakePackage(EFI_HII_PACKAGE_END, {}));
  const auto size = static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_LIST_HEADER) + body.size());
  return Join({Pack(EFI_HII_PACKAGE_LIST_HEADER{list.Guid, size}), body});
}

EFI_STATUS CopyOutText(const std::string& text, UINTN* size, CHAR8* buffer) {
  // The extra byte is the terminating null: "en" takes 3 bytes.
  return CopyOut({reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1}, size, buffer);
}

}  // namespace

// Raw packages come first and strings last, whatever their order was when the list came in.
std::vector<Bytes> PackageList::Serialise(uint8_t type) const {
  const auto wanted = [type](uint8_t each) { return type == EFI_HII_PACKAGE_TYPE_ALL || type == each; };
  std::vector<Bytes> packages;
  for (const Bytes& package : Packages) {
    if (wanted(TypeOf(package))) packages.push_back(package);
  }
  for (const StringPackage& strings : Strings) {
    if (wanted(EFI_HII_PACKAGE_STRINGS)) packages.push_back(strings.Serialise());
  }
  return packages;
}

// String packages are never among the raw ones, so they need a question of their own.
bool PackageList::Has(uint8_t type) const {
  return type == EFI_HII_PACKAGE_STRINGS ? !Strings.empty() : std::ranges::count(Packages, type, TypeOf) != 0;
}

// Null when no string package of the list speaks the language.
StringPackage* PackageList::StringsIn(std::string_view language) {
  const auto found = std::ranges::find_if(Strings, [language](const auto& each) { return each.Speaks(language); });
  return found != Strings.end() ? &*found : nullptr;
}

void HiiDatabase::PowerOn() {
  database_ = {
      .NewPackageList = Service<&HiiDatabase::NewPackageList>,
      .RemovePackageList = Service<&HiiDatabase::RemovePackageList>,
      .UpdatePackageList = Service<&HiiDatabase::UpdatePackageList>,
      .ListPackageLists = Service<&HiiDatabase::ListPackageLists>,
      .ExportPackageLists = Service<&HiiDatabase::ExportPackageLists>,
      .RegisterPackageNotify = Service<&HiiDatabase::RegisterPackageNotify>,
      .UnregisterPackageNotify = Service<&HiiDatabase::UnregisterPackageNotify>,
      .GetPackageListHandle = Service<&HiiDatabase::GetPackageListHandle>,
  };
  strings_ = {
      .NewString = Service<&HiiDatabase::NewString>,
      .GetString = Service<&HiiDatabase::GetString>,
      .SetString = Service<&HiiDatabase::SetString>,
      .GetLanguages = Service<&HiiDatabase::GetLanguages>,
      .GetSecondaryLanguages = Service<&HiiDatabase::GetSecondaryLanguages>,
  };
  The<Handles>().Install(nullptr, database_);
  The<Handles>().Install(nullptr, strings_);
}

PackageList* HiiDatabase::Find(EFI_HII_HANDLE handle) {
  const auto found = std::ranges::find(lists_, handle, &PackageList::Handle);
  return found != lists_.end() ? &*found : nullptr;
}

// Calls a listener once for each package of its type, so a list without such a package causes no
// call. The package's bytes are a temporary copy and last only until the loop over them ends.
void HiiDatabase::Notify(const PackageList& packages, UINTN event) {
  // A copy, so that a listener may register or unregister during the call.
  for (const Listener& listener : std::list(listeners_)) {
    if (listener.Event != event) continue;
    for (const Bytes& package : packages.Serialise(listener.PackageType)) {
      listener.Notify(TypeOf(package), nullptr, reinterpret_cast<const EFI_HII_PACKAGE_HEADER*>(package.data()),
                      packages.Handle, event);
    }
  }
}

EFI_STATUS HiiDatabase::NewPackageList(Database*, const EFI_HII_PACKAGE_LIST_HEADER* header, EFI_HANDLE driver,
                                       EFI_HII_HANDLE* handle) {
  auto list = Parse(header);
  if (!list || handle == nullptr) return EFI_INVALID_PARAMETER;
  for (const PackageList& other : lists_) {
    // The same GUID is fine under another driver; only the pair has to be unique.
    if (other.Guid == list->Guid && other.Driver == driver) return EFI_INVALID_PARAMETER;
  }
  // A handle is a running number, not an address. Removing a list does not give its number back.
  list->Handle = reinterpret_cast<EFI_HII_HANDLE>(lastHandle_ += 8);
  list->Driver = driver;
  // A driver's device path joins its list as a package, unless the list brought one along.
  if (const auto* path = The<Handles>().Get<EFI_DEVICE_PATH_PROTOCOL>(driver);
      path != nullptr && !list->Has(EFI_HII_PACKAGE_DEVICE_PATH)) {
    list->Packages.push_back(MakePackage(EFI_HII_PACKAGE_DEVICE_PATH, CopyPath(path)));
  }

  // Held until the return, so it covers both the insertion and the calls to the listeners.
  const FirmwareLock lock;
  const PackageList& added = lists_.emplace_back(std::move(*list));
  Notify(added, EFI_HII_DATABASE_NOTIFY_NEW_PACK);
  *handle = added.Handle;
  return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::RemovePackageList(Database*, EFI_HII_HANDLE handle) {
  const PackageList* list = Find(handle);
  if (list == nullptr) return EFI_NOT_FOUND;
  const FirmwareLock lock;
  // Has to come before the removal, because listeners are shown the packages that are about to go.
  Notify(*list, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK);
  lists_.remove_if([handle](const PackageList& each) { return each.Handle == handle; });
  return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::UpdatePackageList(Database*, EFI_HII_HANDLE handle, const EFI_HII_PACKAGE_LIST_HEADER* header) {
  auto update = Parse(header);
  if (!update) return EFI_INVALID_PARAMETER;
  PackageList* list = Find(handle);
  if (list == nullptr) return EFI_NOT_FOUND;
  // Parse leaves the handle unset, and Notify passes it on to the listeners.
  update->Handle = handle;

  // The update replaces all packages of the types that it brings.
  const auto isReplaced = [&](const Bytes& package) { return update->Has(TypeOf(package)); };
  // Collects what is about to go, for the listeners. Strings are handled apart, as the raw
  // packages don't include them; if the update brings any, the string packages of all languages
  // are replaced.
  PackageList replaced{.Handle = handle};
  std::ranges::copy_if(list->Packages, std::back_inserter(replaced.Packages), isReplaced);
  if (!update->Strings.empty()) replaced.Strings = list->Strings;

  const FirmwareLock lock;
  Notify(replaced, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK);
  // Must come before the copy, or the new packages, being of the same types, would be erased too.
  // The list keeps its own GUID and driver.
  std::erase_if(list->Packages, isReplaced);
  std::ranges::copy(update->Packages, std::back_inserter(list->Packages));
  if (!update->Strings.empty()) list->Strings = update->Strings;
  Notify(*update, EFI_HII_DATABASE_NOTIFY_ADD_PACK);
  return EFI_SUCCESS;
}

// The handles are gathered as bytes, so the size counts bytes and not handles. No match is
// EFI_NOT_FOUND, whatever the size of the buffer.
EFI_STATUS HiiDatabase::ListPackageLists(Database*, uint8_t type, const EFI_GUID*, UINTN* size,
                                         EFI_HII_HANDLE* handles) {
  Bytes found;
  for (const PackageList& list : lists_) {
    if (type == EFI_HII_PACKAGE_TYPE_ALL || list.Has(type)) tools::Put(found, list.Handle);
  }
  return found.empty() ? EFI_NOT_FOUND : CopyOut(found, size, handles);
}

// A null handle exports all lists, one directly after the other.
EFI_STATUS HiiDatabase::ExportPackageLists(Database*, EFI_HII_HANDLE handle, UINTN* size,
                                           EFI_HII_PACKAGE_LIST_HEADER* buffer) {
  if (handle != nullptr && Find(handle) == nullptr) return EFI_NOT_FOUND;
  Bytes exported;
  for (const PackageList& list : lists_) {
    if (handle == nullptr || handle == list.Handle) tools::PutBytes(exported, Export(list));
  }
  return CopyOut(exported, size, buffer);
}

EFI_STATUS HiiDatabase::RegisterPackageNotify(Database*, uint8_t type, const EFI_GUID* guid,
                                              EFI_HII_DATABASE_NOTIFY notify, UINTN event, EFI_HANDLE* registration) {
  // A GUID has to be given for the GUID package type, and must be null for any other.
  if (registration == nullptr || (type == EFI_HII_PACKAGE_TYPE_GUID) != (guid != nullptr)) return EFI_INVALID_PARAMETER;
  *registration = &listeners_.emplace_back(type, event, notify);
  return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::UnregisterPackageNotify(Database*, EFI_HANDLE registration) {
  return listeners_.remove_if([registration](const Listener& each) { return &each == registration; }) != 0
             ? EFI_SUCCESS
             : EFI_NOT_FOUND;
}

EFI_STATUS HiiDatabase::GetPackageListHandle(Database*, EFI_HII_HANDLE handle, EFI_HANDLE* driver) {
  const PackageList* list = Find(handle);
  if (list == nullptr || driver == nullptr) return EFI_INVALID_PARAMETER;
  *driver = list->Driver;
  return EFI_SUCCESS;
}

// Adds a text under a token that is new in every language of the list. Tokens count from 1, so a
// token's text is at index token - 1.
EFI_STATUS HiiDatabase::NewString(Strings*, EFI_HII_HANDLE handle, EFI_STRING_ID* token, const CHAR8* language,
                                  const CHAR16*, const CHAR16* text, const EFI_FONT_INFO*) {
  if (handle == nullptr || token == nullptr || language == nullptr || text == nullptr) return EFI_INVALID_PARAMETER;
  PackageList* list = Find(handle);
  if (list == nullptr) return EFI_NOT_FOUND;
  size_t next = 1;
  // One past the longest package. With 3 texts in one language and 5 in another the token is 6,
  // and the resize below pads both to 6, so that the new text is the last in each.
  for (const StringPackage& strings : list->Strings) next = std::max(next, strings.Texts.size() + 1);
  // A token has 16 bits, so 65535 is the last one that can be given out.
  if (next > UINT16_MAX) {
    Complain("a package list has run out of string tokens");
    return EFI_OUT_OF_RESOURCES;
  }
  // Added before the resize, so that a new language too is padded up to the token.
  if (list->StringsIn(language) == nullptr) list->Strings.push_back({language});
  // The other languages get an empty text under the new token.
  for (StringPackage& strings : list->Strings) strings.Texts.resize(next, u"");
  list->StringsIn(language)->Texts.back() = text;
  *token = static_cast<EFI_STRING_ID>(next);
  return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::GetString(Strings*, const CHAR8* language, EFI_HII_HANDLE handle, EFI_STRING_ID token,
                                  CHAR16* text, UINTN* size, EFI_FONT_INFO** font) {
  if (handle == nullptr || language == nullptr || token == 0 || size == nullptr) return EFI_INVALID_PARAMETER;
  PackageList* list = Find(handle);
  if (list == nullptr) return EFI_NOT_FOUND;
  const StringPackage* strings = list->StringsIn(language);
  const std::u16string* found = strings != nullptr ? strings->Find(token) : nullptr;
  // Tells a token that only other languages have, EFI_INVALID_LANGUAGE, from one that no language
  // has, EFI_NOT_FOUND.
  if (found == nullptr) {
    const bool elsewhere =
        std::ranges::any_of(list->Strings, [token](const auto& each) { return each.Find(token) != nullptr; });
    return elsewhere ? EFI_INVALID_LANGUAGE : EFI_NOT_FOUND;
  }
  if (font != nullptr) *font = nullptr;
  // The size is in bytes and includes the terminator: a text of 4 characters needs (4 + 1) * 2 =
  // 10.
  return CopyOut({reinterpret_cast<const uint8_t*>(found->c_str()), (found->size() + 1) * sizeof(CHAR16)}, size, text);
}

// Only replaces a text. An unknown language or a token past the end is refused, where NewString
// would add to the list.
EFI_STATUS HiiDatabase::SetString(Strings*, EFI_HII_HANDLE handle, EFI_STRING_ID token, const CHAR8* language,
                                  const CHAR16* text, const EFI_FONT_INFO*) {
  if (handle == nullptr || token == 0 || language == nullptr || text == nullptr) return EFI_INVALID_PARAMETER;
  PackageList* list = Find(handle);
  StringPackage* strings = list != nullptr ? list->StringsIn(language) : nullptr;
  if (strings == nullptr || token > strings->Texts.size()) return EFI_NOT_FOUND;
  strings->Texts[token - 1] = text;
  return EFI_SUCCESS;
}

// Names just the primary language of each string package, separated by semicolons.
EFI_STATUS HiiDatabase::GetLanguages(Strings*, EFI_HII_HANDLE handle, CHAR8* languages, UINTN* size) {
  const PackageList* list = Find(handle);
  if (list == nullptr || list->Strings.empty()) return EFI_NOT_FOUND;
  std::string codes;
  for (const StringPackage& strings : list->Strings) codes += (codes.empty() ? "" : ";") + strings.PrimaryLanguage();
  return CopyOutText(codes, size, languages);
}

EFI_STATUS HiiDatabase::GetSecondaryLanguages(Strings*, EFI_HII_HANDLE handle, const CHAR8* primary, CHAR8* languages,
                                              UINTN* size) {
  PackageList* list = Find(handle);
  if (list == nullptr) return EFI_NOT_FOUND;
  const StringPackage* strings = list->StringsIn(primary);
  // The first language is the primary one and the rest are secondary: "en;fr;de" gives "fr;de". A
  // package with a single language has no separator and is answered like an unknown language.
  const size_t separator = strings != nullptr ? strings->Languages.find(';') : std::string::npos;
  if (separator == std::string::npos) return EFI_INVALID_LANGUAGE;
  return CopyOutText(strings->Languages.substr(separator + 1), size, languages);
}

}  // namespace foyer::test
