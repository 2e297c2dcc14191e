// The board's report of what it asks of this boot: load defaults, clear the passwords, or let remote management act.
#pragma once

#include "platform/uefi/Base.h"

enum class BoardStatusFlag : uint16_t {
  ClearPasswords = 0x0800,
  LoadDefaults = 0x8000,
};

struct [[gnu::packed]] BoardStatusRecord {
  /// `RemoteBootRequest` asks for the remote-management action before boot.
  static constexpr uint8_t RemoteBootRequest = 0x16;

  uint8_t Request;
  uint8_t Reserved[8];
  uint16_t Flags;
};
static_assert(sizeof(BoardStatusRecord) == 11 && offsetof(BoardStatusRecord, Flags) == 9);

struct BoardStatusProtocol {
  static constexpr EFI_GUID Guid = "CC93A70B-EC27-49C5-8B34-13931EFED6E2"_guid;
  using Self = BoardStatusProtocol;

  void* Reserved[2];
  EFI_STATUS (*GetStatus)(Self* self, BoardStatusRecord** record);
};
