#pragma once
// The sounds the in-battle panels play (the story scroll's, the chat console's refusal),
// through a seam so that tests hear them: the panels' own object plays them through the sound
// manager. Tests put a recorder in with SeamScope<CPanelSounds>(g_panelSounds, recorder).

#include "core/Seam.h"

class CSoundInstance;

class CPanelSounds {
 public:
  virtual ~CPanelSounds() = default;
  // Plays the sound at volume 0 with the pan (-3333 left to 3333 right), once; out, when
  // given, receives the sound's instance (null when none played).
  virtual void Play(int soundId, int pan, CSoundInstance** out);
};

extern Seam<CPanelSounds> g_panelSounds;

// The pan of a panel of that width whose left edge is at x, on a screen of the width: -3333
// at the left edge to +3333 at the right, by where the panel's middle lies.
int PanelPan(int x, int panelWidth, int screenWidth);
