// The boot flows, and the requests that hot keys, hooks and menus leave for the hand-over.
#pragma once

#include "platform/protocols/BootFlow.h"

namespace foyer {

/// Enter setup at the next chance.
extern bool gSetupRequested;
/// The flow that a hot key chose. It stays `SingleAttempt` for as long as that flow runs.
extern BootFlow gPendingBootFlow;
/// Chooses the flow `KeyOption`, and the option that it boots.
void SelectKeyOptionBoot(uint16_t number);

/// The variable `BootFlow`.
BootFlow ReadBootFlow();
void WriteBootFlow(BootFlow flow);

/// Names a page of setup by its form set's class and subclass and its form.
struct StartPage {
  uint16_t Class = 0;
  uint16_t Subclass = 0;
  uint16_t FormId = 0;
};

/// Makes the next setup run begin at that page and requests setup, if there is such a page.
void SelectStartPage(StartPage page);

/// Runs the current flow. EFI_UNSUPPORTED: go to setup and stay there. EFI_NOT_STARTED: boot without waiting.
EFI_STATUS ApplyBootFlow();

/// The current flow's last resort when no option has started. EFI_NOT_STARTED: try again rather than enter setup.
EFI_STATUS BootFlowFallback();

struct HotKey;
using BootFlowHandler = EFI_STATUS (*)();

/// True when a feature claims the key; the flow `RegisteredHotKey` then runs that feature.
bool MatchBootFlowHotkey(const HotKey& key);

/// Offers setup to the operating system, and takes up its request for it.
EFI_STATUS CheckOsIndications();

}  // namespace foyer
