#include "frontend/FrontEndBattle.h"

#include <cstdio>

BattleSetupRecord g_lastBattleSetup;

DEFINE_HOOK_SLOT(IFrontEndBattle, g_frontEndBattle, NeutralFrontEndBattle);

// Without the battle: the hand-over is told on stderr, and nothing is pushed.
CScreen* NeutralFrontEndBattle::LoadBattle(const BattleSetupRecord& setup) {
  std::fprintf(stderr, "battle set-up: region %d map seed %d battle seed %d armies %d players %d local army %d\n",
               setup.region, setup.mapSeed, setup.battleSeed, setup.armies, setup.players, setup.localArmy);
  return nullptr;
}
