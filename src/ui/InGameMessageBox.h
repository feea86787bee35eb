#pragma once
// The game's own message box for the boxes the system cannot show (a desktop without a dialog
// helper): the caption and the text in the game's dialog box over the window's picture, with
// the box's buttons, waiting there for the player's answer as the system's box would.

#include "platform/MessageBox.h"

// Makes the game's box the platform's fallback; from the main thread at start-up.
void InstallInGameMessageBoxes();

// Shows the box in the game window and answers the button chosen: Enter chooses the focused
// button, Escape the box's cancelling answer (else its default), a click its button. With no
// display open, no font to print with, on a thread other than the main one, or inside another
// such box, it answers the box's default at once.
int ShowInGameMessageBox(const platform::MessageBoxCall& call);

// The captions of a box's buttons and their answers, at most two (the game's box has no more):
// a three-button box offers its first two, and Escape gives the third.
struct InGameBoxButtons {
  const char* captions[2] = {nullptr, nullptr};
  int answers[2] = {0, 0};
  int escapeAnswer = 0;
};
InGameBoxButtons InGameButtonsFor(unsigned flags);
