#pragma once
// The cell beside an enemy that the blast, wall and place spells aim at: one tile from the
// enemy towards the caster, on the first of the levels below, at and above the enemy's that
// the decision accepts. Each decision brings its own test of the cell (an open cell for a
// blast, a cell the enemy could stand in for a place spell).

#include <functional>

#include "ai/AIGroupBuilder.h"

// Whether a cell will do; x and y are wrapped into the map, the level lies inside it.
using CellBesideTest = std::function<bool(int x, int y, int level)>;

// Steps one tile from `enemy` towards `caster` on x and on y (each the short way round the
// wrapping map; no step on an axis where the two are equal), then tries the level below, at
// and above the enemy's level, each above level 0 and below the map's level count: the first
// the test accepts is the answer, in `out`. False when no level qualifies.
bool FindCellBesideEnemy(CAICell caster, CAICell enemy, const CellBesideTest& accepts, CAICell& out);

// An open cell to aim a blast at: empty terrain that is no liquid, no occupant, not sealed.
bool IsOpenTargetCell(int x, int y, int level);
