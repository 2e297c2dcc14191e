// The chipset's management engine: the record in which its driver takes the POST hot-key requests, and its status.
#pragma once

#include "platform/uefi/Base.h"

/// The interface of `MeInterfaceRecord::Guid` is the record itself.
struct [[gnu::packed]] MeInterfaceRecord {
  static constexpr EFI_GUID Guid = "6725E645-4A7F-9969-82EC-D18721DE5A57"_guid;
  static constexpr uint8_t RemoteAssistanceAvailable = 0x02;
  static constexpr uint8_t RemoteAssistanceRequested = 0x10;
  static constexpr uint8_t MebxRequested = 0x40;

  uint8_t Reserved0;
  uint8_t RemoteAssistance;
  uint8_t Requests;
  uint8_t Reserved3;
};
static_assert(sizeof(MeInterfaceRecord) == 4 && offsetof(MeInterfaceRecord, Requests) == 2);

struct MeStatusProtocol {
  static constexpr EFI_GUID Guid = "CFB33810-6E87-4284-B203-A66ABE07F6E8"_guid;
  /// What the caller puts in the status before asking.
  static constexpr uint32_t Query = 6;

  void* Reserved[8];
  /// Leaves 0 in `status` when the management engine's setup menu may be offered.
  EFI_STATUS (*GetStatus)(uint32_t* status);
};
static_assert(offsetof(MeStatusProtocol, GetStatus) == 8 * sizeof(void*));

/// The management engine's driver signals this group when its setup menu is over.
inline constexpr EFI_GUID MebxEventGroup = "03FDF171-1D67-4ACE-A904-3E36D338FA74"_guid;
