#pragma once
// A fallen wizard of a quick or network battle whose player has lives left comes back: the
// creature code asks for the return as the wizard dies, for its army at a battle tick 100 ticks
// on; the battle keeps it for the army's player slot at the frame that reaches that tick
// (CBattle::ScheduleWizardReturn), and once a frame CBattle::CheckWizardReturns deploys the
// wizards whose frame it is, on every machine alike. A frame that has passed never comes round
// again, so a return scheduled for one never happens.

#include "core/Seam.h"

inline constexpr int kWizardReturnSlots = 4;
inline constexpr int kNoWizardReturn = -1;

// Deploys a player's wizard again. The neutral implementation takes a multiplayer wizard site
// the map has left (a draw of the battle's generator), or, once every one is taken, the site the
// army's wizard last came to; tests put a fake in with
// SeamScope<CWizardRedeploy>(g_wizardRedeploy, fake).
class CWizardRedeploy {
 public:
  virtual ~CWizardRedeploy() = default;
  // The wizard named so for the army, deployed with the map seed: true when it stands.
  virtual bool Redeploy(const char* name, int army, int mapSeed);
};
extern Seam<CWizardRedeploy> g_wizardRedeploy;

// Whether fallen wizards come back in the battle of the game mode: quick and network battles,
// whose players have lives.
bool WizardsReturnInThisBattle();
