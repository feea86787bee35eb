#pragma once
// What the two battle set-up screens (single player and multiplayer) share: the frames of the
// player buttons' sprite, and the end of a set-up that cannot go on.

#include "core/ErrorBox.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"

// The button sprite's frames: colour c from 3c, portrait p from 27 + 3p; each normal,
// highlighted, pressed. (The single player screen's remove button starts at 24.)
inline int ColourFrame(int colour) { return 3 * colour; }
inline int PortraitFrame(int portrait) { return 27 + 3 * portrait; }

// Shows the text in an error box and ends the program.
[[noreturn]] inline void FailSetUp(const char* text) {
  platform::ShowMessageBox(text, "ERROR", WarningBoxFlags());
  platform::ExitProcess(1);
}
