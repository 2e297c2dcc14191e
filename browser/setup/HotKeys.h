// What the function keys and Esc do in setup.
#pragma once

namespace foyer {

void HotKeyEscape();
/// Help, discard, load defaults, and save and exit.
void HotKeyF1();
void HotKeyF7();
void HotKeyF9();
void HotKeyF10();

}  // namespace foyer
