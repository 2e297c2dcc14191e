// The remote-management service: whether a remote console asks for setup or the boot manager, or already owns the
// boot, and its own step before boot.
#pragma once

#include "platform/uefi/Base.h"

/// Only the low byte of a query's answer counts.
using RemoteManagementQuery = UINTN (*)();

inline bool RemoteAnswer(RemoteManagementQuery query) { return (query() & 0xFF) != 0; }

struct RemoteManagementProtocol {
  static constexpr EFI_GUID Guid = "D54F49F6-0DD4-4276-B09C-DFE1FD8085F0"_guid;

  void* Reserved0[3];
  RemoteManagementQuery SessionActive;
  RemoteManagementQuery BootManagerRequested;
  void* Reserved5;
  RemoteManagementQuery SetupRequested;
  void* Reserved7;
  EFI_STATUS (*PrepareBoot)();
  void* Reserved9[2];
  RemoteManagementQuery RedirectionActive;
};
static_assert(offsetof(RemoteManagementProtocol, SetupRequested) == 6 * sizeof(void*) &&
              offsetof(RemoteManagementProtocol, PrepareBoot) == 8 * sizeof(void*) &&
              offsetof(RemoteManagementProtocol, RedirectionActive) == 11 * sizeof(void*));
