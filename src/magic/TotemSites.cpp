/*
 * Decides where a totem spell's column of tiles may grow and which effect is growing one. TilesOf
 * gives each of five spells its first tile and height. TotemTakesSiteAt chains the checks: no
 * totem tile among the eight neighbours, a resting level from TotemGroundLevel, room above from
 * TotemCanGrowAt, and no object at the foot. TotemSpellOf recognises an active growing or
 * tile-affecting effect that carries a totem spell.
 */
#include "magic/TotemSites.h"

#include <algorithm>

#include "magic/Effect.h"
#include "magic/EffectCommon.h"
#include "magic/EffectParams.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/TerrainType.h"

namespace {

using namespace effect_common;

constexpr int kTotemTileFirst = 333, kTotemTileLast = 366;
constexpr int kGrowingTotemKind = 32;

struct TotemTiles {
  int first = 0, levels = 0;
};

// The five ranges run back to back from 333 to 365, so IsTotemTile recognises every tile of every
// column.
TotemTiles TilesOf(int spell) {
  switch (spell) {
    case 65:
      return {359, 7};
    case 69:
      return {339, 6};
    case 70:
      return {345, 7};
    case 91:
      return {333, 6};
    case 92:
      return {352, 7};
    default:
      return {};
  }
}

}  // namespace

int TotemLevels(int spell) { return TilesOf(spell).levels; }

int TotemFirstTile(int spell) { return TilesOf(spell).first; }

bool IsTotemTile(int terrain) { return terrain >= kTotemTileFirst && terrain <= kTotemTileLast; }

bool TotemTileBeside(int x, int y, int level) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const CMapCell* next = CellOrNull(x + dx, y + dy, level);
      if (next && IsTotemTile(next->terrain)) return true;
    }
  return false;
}

// Scans downward from the given level, clipped to the top level, and skips empty or non-standable
// cells. Ground at least a level high puts the rest on the level above; for example, a full-height
// standable cell at level 2 rests at 3, or gives -1 when 3 is past the top.
int TotemGroundLevel(int x, int y, int level) {
  if (!g_map.cells) return -1;
  for (int at = std::min(level, g_map.levels - 1); at >= 0; --at) {
    const CMapCell* ground = CellOrNull(x, y, at);
    const CTerrainType& type = TerrainOf(*ground);
    if (ground->terrain == 0 || !(type.typeFlags & type_flags::kStandable)) continue;
    const int rest = type.groundHeight >= kUnitsPerLevel ? at + 1 : at;
    return rest < g_map.levels ? rest : -1;
  }
  return -1;
}

// The foot must be free and not bare at level 0, must not sit on a totem tile, and every level the
// column fills must be empty and free; spell 69, for example, needs levels level+1 through level+6
// clear.
bool TotemCanGrowAt(int spell, int x, int y, int level) {
  const TotemTiles tiles = TilesOf(spell);
  const CMapCell* cell = CellOrNull(x, y, level);
  if (!cell || tiles.levels == 0 || cell->occupant != kNoLink) return false;
  if (level == 0 && cell->terrain == 0) return false;
  if (level > 0 && IsTotemTile(CellOrNull(x, y, level - 1)->terrain)) return false;
  for (int k = 1; k <= tiles.levels; ++k) {
    const CMapCell* above = CellOrNull(x, y, level + k);
    if (!above || above->terrain != 0 || above->occupant != kNoLink) return false;
  }
  return true;
}

bool TotemTakesSiteAt(int spell, int x, int y, int level) {
  if (TotemLevels(spell) == 0 || TotemTileBeside(x, y, level)) return false;
  const int rest = TotemGroundLevel(x, y, level);
  if (rest < 0 || !TotemCanGrowAt(spell, x, y, rest)) return false;
  return CellOrNull(x, y, rest)->object == kNoLink;
}

int TotemSpellOf(const CEffect& effect) {
  // Only active effects of the growing kind or the tile-affecting kind count, and their spell word
  // must name a totem spell; anything else gives -1.
  if (!effect.active || (effect.kind != kGrowingTotemKind && effect.kind != effect_kind::kAffectsTile)) return -1;
  const int spell = effect.params[effect_word::kSpell];
  return TotemLevels(spell) > 0 ? spell : -1;
}
