// Power-on messages, which scroll in a window of the text screen below the logo.
#pragma once

#include "core/post/TextScreen.h"

namespace foyer {

struct TextPosition {
  size_t Column = 0;
  size_t Row = 0;
};

/// Where the next message goes, and in which colours.
extern TextPosition gPostCursor;
extern uint8_t gPostAttribute;

/// Puts the window at the top left, at the size that fits every console, and the cursor in its corner.
void ResetPostMessageWindow();

enum class LineFeed : bool { No, Yes };

/// Messages are only kept until `ShowPostMessagesBelow` has placed the window.
void OutputPostMessage(std::u16string_view text, LineFeed lineFeed);

/// Sends the messages so far to a cleared console. The first call moves the window down to make room for the logo.
void ShowPostMessagesBelow(size_t logoRows);

}  // namespace foyer
