#pragma once
// Where a totem may stand: the rules its effect keeps as it takes its site (the column of its
// tiles grows from a free cell on standable ground, with room above it, never on or beside
// another totem). Whoever plans a totem asks the same rules, so that a site it picks is one the
// effect will take. Spells 65, 69, 70, 91 and 92 raise totems.

class CEffect;

// The levels of the spell's column; 0 for a spell that raises no totem.
int TotemLevels(int spell);
// The terrain of the column's first tile (the others follow it in order).
int TotemFirstTile(int spell);
bool IsTotemTile(int terrain);
// Whether a totem's tile stands in one of the eight cells round (x, y) at the level.
bool TotemTileBeside(int x, int y, int level);
// The level a totem let down at (x, y, level) comes to rest on: the first standable ground at
// or below it (above a full-height block, or in a low one). -1 when it finds none, or when
// that ground lies at the top of the map.
int TotemGroundLevel(int x, int y, int level);
// Whether the spell's column may grow from (x, y, level): nobody stands in the cell, level 0
// holds ground, no totem stands below, and the column's levels above hold no terrain and no
// one.
bool TotemCanGrowAt(int spell, int x, int y, int level);
// Whether a totem of the spell arriving at (x, y, level) takes that site at once: no totem
// beside it, and at the level it comes to rest its column may grow with no world object in
// the way of its first tile. A totem that does not, looks for a site elsewhere or fails.
bool TotemTakesSiteAt(int spell, int x, int y, int level);
// The totem spell of an effect that grows or stands as a totem; -1 for any other effect.
int TotemSpellOf(const CEffect& effect);
