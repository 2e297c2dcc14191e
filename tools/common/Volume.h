// Builds a firmware volume from files and their sections.
#pragma once

#include "tools/common/Files.h"

namespace foyer::tools {

class VolumeBuilder {
 public:
  /// Sections with one file GUID make one file, in the order in which they were added.
  void AddSection(const EFI_GUID& file, uint8_t type, std::span<const uint8_t> data);
  void AddFreeformSection(const EFI_GUID& file, const EFI_GUID& subtype, std::span<const uint8_t> data);
  /// Makes the file a driver that the dispatcher starts as soon as it finds it.
  void AddDriver(const EFI_GUID& file, std::u16string_view name, std::span<const uint8_t> image);

  Bytes Build() const;

 private:
  struct File {
    EFI_GUID Name;
    uint8_t Type;
    Bytes Sections;
  };

  File& FileNamed(const EFI_GUID& name);

  std::vector<File> files_;
};

}  // namespace foyer::tools
