// A remote-management service of the test's own, whose answers the test sets and whose boot step it counts. It outlives
// each power-on.
#pragma once

#include <gtest/gtest.h>

#include "core/lib/Services.h"
#include "platform/protocols/RemoteManagement.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {

struct RemoteConsole {
  bool SessionActive = false;
  bool BootManagerRequested = false;
  bool SetupRequested = false;
  int BootsPrepared = 0;
};

inline constinit RemoteConsole gRemote = {};

inline constexpr RemoteManagementProtocol RemoteConsoleService = {
    .SessionActive = [] { return UINTN{gRemote.SessionActive}; },
    .BootManagerRequested = [] { return UINTN{gRemote.BootManagerRequested}; },
    .SetupRequested = [] { return UINTN{gRemote.SetupRequested}; },
    .PrepareBoot =
        [] {
          ++gRemote.BootsPrepared;
          return EFI_SUCCESS;
        },
    .RedirectionActive = [] { return UINTN{0}; },
};

/// In place of the reference board's service, answering `remote`.
inline void UseRemoteConsole(Machine& pc, RemoteConsole remote = {}) {
  gRemote = remote;
  pc.Without("RemoteManagement").BeforeEntry([] { ASSERT_TRUE(InstallProtocol(RemoteConsoleService)); });
}

}  // namespace foyer::test
