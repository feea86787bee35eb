/*
 * Puts the neutral battle systems in g_battleSystems until others are installed, and holds the two
 * neutral behaviours that act: updating an active effect slot and revealing the map around the
 * local army's wizard site.
 */
#include "battle/BattleSystems.h"

#include "battle/BattleArmies.h"
#include "magic/Effect.h"
#include "magic/EffectManager.h"
#include "map/Map.h"

DEFINE_HOOK_SLOT(IBattleSystems, g_battleSystems, NeutralBattleSystems);

void NeutralBattleSystems::UpdateEffect(int slot) { UpdateActiveEffect(slot); }

void NeutralBattleSystems::UpdateCreatureVisibility() { RevealAroundWizardSite(); }

void UpdateActiveEffect(int slot) {
  CEffect* effect = g_effectManager.At(slot);
  if (effect && effect->active) effect->Update();
}

void RevealAroundWizardSite() {
  const int local = g_localArmy;
  // A local army index outside the army table reveals nothing, so the site lookup below stays in
  // bounds.
  if (local < 0 || local >= kArmyCount) return;
  const WizardSite& site = g_wizardSites[local];
  // Reveals only for a placed site whose army has no wizard creature yet, and only once the map
  // has cells.
  if (site.placed && g_armyTable.armies[local].wizardCreature < 0 && g_map.HasCells())
    g_map.RevealAround(site.x, site.y, site.level, kWizardSight);
}
