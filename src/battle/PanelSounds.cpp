/*
 * Plays panel sounds through the sound manager and computes their pan.
 */
#include "battle/PanelSounds.h"

#include "sound/SoundManager.h"

namespace {
CPanelSounds g_ownPanelSounds;
}  // namespace

constinit Seam<CPanelSounds> g_panelSounds{&g_ownPanelSounds};

void CPanelSounds::Play(int soundId, int pan, CSoundInstance** out) {
  // Cleared first, so out stays null without a sound manager.
  if (out) *out = nullptr;
  if (g_soundManager) g_soundManager->Play(soundId, 0, pan, out, 0);
}

int PanelPan(int x, int panelWidth, int screenWidth) {
  const int span = screenWidth + panelWidth;
  if (span <= 0) return 0;
  // x 0, width 200, screen 800: 6666*100/1000-3333 = -2667.
  return 6666 * (x + panelWidth / 2) / span - 3333;
}
