// The reader of the two small XML texts behind the driver installer: the list of driver packages that the update server
// answers for a model, and the download server's list of support files. It scans bytes and builds no document tree:
// no entities, no self-closing tags, and names compared without regard to the case of a-z.
#pragma once

#include <string_view>

#include "core/lib/String.h"
#include "platform/uefi/Base.h"

namespace foyer {

/// One file to download. Support files have only a path.
struct DriverEntry {
  AsciiString Os;
  AsciiString Size;
  AsciiString Path;
};

using DriverList = Vector<DriverEntry>;

/// Where an element was found in the text searched.
struct XmlElement {
  /// From the start tag's '<' to the end tag's '>'.
  std::string_view Whole;
  /// Empty when there are none, or when there is no content.
  std::string_view Attributes;
  std::string_view Content;
};

/// The count of characters left when the first difference was met: 0 means that the first `count` agree.
size_t XmlCompareNoCase(std::string_view first, std::string_view second, size_t count);

/// The offset of the token outside quoted values, or npos. Any token but ">" must be followed by a quote, a space or
/// '>' inside the range, so that "<File" does not stop at "<Files".
size_t XmlFindToken(std::string_view token, std::string_view range);

/// The first element of that name in the range. EFI_INVALID_PARAMETER when there is none.
EFI_STATUS XmlFindElement(std::string_view name, std::string_view range, XmlElement& element);

/// The quoted value of an attribute, whose name is given with its '='. An empty value is no error.
EFI_STATUS XmlGetAttribute(std::string_view nameWithEquals, std::string_view attributes, std::string_view& value);

/// Each File of each LAN element of the first Drivers element. EFI_NOT_FOUND when there is none.
EFI_STATUS ParseLanDriversXml(std::string_view answer, DriverList& list);
/// The same for the controller's group (for example "sata") in place of LAN.
EFI_STATUS ParseControllerDriversXml(std::string_view group, std::string_view answer, DriverList& list);
/// The support files that the download server lists for the model.
EFI_STATUS ParseSupportModelXml(std::string_view answer, std::string_view model, DriverList& list);

}  // namespace foyer
