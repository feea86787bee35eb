/*
 * Defines the battle facing's hook slot, neutral until the battle installs its own, and the battle
 * view's rectangle.
 */
#include "graphics/BattleFacing.h"

DEFINE_HOOK_SLOT(IBattleFacing, g_battleFacing, NeutralBattleFacing);

void BattleViewRect(int windowSize, bool highRes, int rect[4]) {
  rect[0] = rect[1] = 0;
  rect[2] = highRes ? 800 : 640;
  rect[3] = windowSize == 1 ? (highRes ? 460 : 340) : (highRes ? 600 : 480);
}
