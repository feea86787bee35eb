#pragma once
// Small helpers that more than one file of the effect and particle code uses.

#include "core/Random.h"
#include "creatures/Armies.h"
#include "creatures/Mapelem.h"
#include "creatures/Wizard.h"
#include "magic/EffectManager.h"
#include "magic/ParticleKinds.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/TerrainType.h"

namespace effect_common {

// The sound of a spell that fizzles.
inline constexpr int kFizzleSound = 1011;

// A terrain type whose ground fills its whole level.
inline bool IsFullHeight(const CTerrainType& type) { return type.groundHeight >= kUnitsPerLevel; }

// The cell at a position, x and y wrapped round the map; null off the map's levels or with
// no map.
inline CMapCell* CellOrNull(int x, int y, int level) {
  if (!g_map.cells || level < 0 || level >= g_map.levels) return nullptr;
  return &g_map.CellAt(WrapInto(x, g_map.width), WrapInto(y, g_map.height), level);
}

// Whether the army's wizard commands fewer creatures than its limit (no wizard: no limit).
inline bool BelowControlLimit(int army) {
  const CCreature* wizard = g_armyTable.GetWizard(army);
  if (!wizard || !wizard->inUse) return true;
  return wizard->behaviour.armyCount < wizard->aiWords[wizard_words::kControlLimit];
}

// A draw 0..n-1 from the view's generator, for what only shows (0 for no range): the battle's
// own generator is left alone.
inline int CosmeticDraw(int n) { return n > 0 ? static_cast<int>(g_viewRandom.Next() & 0x7FFFFFFFu) % n : 0; }

// The effect record when it is active; null otherwise.
inline CEffect* ActiveEffect(int effect) {
  CEffect* e = g_effectManager.At(effect);
  return e && e->active ? e : nullptr;
}

// rand % spread - spread / 2, or 0 for no spread.
inline int Spread(int spread) { return spread != 0 ? ParticleDraw(spread) - spread / 2 : 0; }

}  // namespace effect_common
