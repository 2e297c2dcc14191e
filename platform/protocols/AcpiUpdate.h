// The board's service that takes memory ranges into its ACPI tables before an operating system starts.
#pragma once

#include "platform/uefi/Base.h"

struct AcpiUpdateProtocol {
  static constexpr EFI_GUID Guid = "01FA319E-C36C-4F19-9D9D-D0290DBEE928"_guid;
  /// The kind of range that the driver hands over.
  static constexpr UINTN MemoryRange = 16;

  void* Reserved;
  EFI_STATUS (*Update)(uint64_t address, UINTN kind, UINTN length, UINTN reserved);
};

/// Under the protocol's GUID: when it exists, the RSDP is not handed over.
inline constexpr CHAR16 AcpiExitFlagName[] = u"Exitflag";
