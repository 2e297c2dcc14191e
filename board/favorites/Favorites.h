// Setup items that the user marks as favourites, with F5 or the header's button, and the "My Favorite" page that
// shows only those. Which items can be marked is published by the driver of the board's forms.
#pragma once

#include "browser/forms/Conditions.h"

namespace foyer {

class UiFrame;
struct ActionRecord;

/// The setup page that shows the favourites.
inline constexpr size_t FavoritePageIndex = 4;

/// Member of the enter-setup hook: loads the marks now, or once the list is published.
EFI_STATUS SetupFavoriteInitHook();
void LoadSetupFavorites();
/// Member of the changes-saved hook. Marks are kept only when setup saves.
EFI_STATUS SaveSetupFavorites();

/// The last step of the condition check: on the favourites page, an item that can be marked and is not is hidden.
ConditionResult FavoritePageCondition(ConditionResult result, const ControlRecord& control);

/// F5, and the mark button: marks the focused item, or takes its mark away.
void ToggleFavoriteItem();
/// The page button: to the favourites page, and back to where the user was.
void ToggleMyFavoriteView();

/// For the page's main frame, whenever its background is laid down.
EFI_STATUS DrawFavoriteButtons(const UiFrame& frame);
/// For the main frame, with a mouse action that nothing in it took. EFI_SUCCESS when a button took it.
EFI_STATUS FavoriteButtonMouseAction(const UiFrame& frame, ActionRecord& action);
/// When the graphical screen stops.
void DestroyFavoriteButtons();

}  // namespace foyer
