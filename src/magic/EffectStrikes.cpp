// The targeting and strike effects: ricochets, jumping strikes, bolts and beams, the
// guardians' and totems' shots, random strikes round a point, the best hostile target, the
// cone in front of a caster, the ring of a trap and the countdown trap's frame. Game-logic
// draws come from the battle generator; the jitter of bolts and beams, which are only drawn,
// from the view's generator.
#include <algorithm>
#include <cmath>

#include "core/Random.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureHooks.h"
#include "magic/EffectBattle.h"
#include "magic/EffectManager.h"
#include "magic/EffectRandom.h"
#include "magic/EffectScript.h"
#include "magic/EffectSounds.h"
#include "magic/EffectSpells.h"
#include "magic/EffectWorld.h"
#include "map/LineWalker.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/SegmentPool.h"

namespace {

namespace w = effect_word;
namespace s = effect_state;

constexpr int kBoltDepth = 4;  // a bolt of 2^4 pieces
// The branch chance and jitter handed to the segment pool for forked bolts and beams.
constexpr int kBoltBranchChance = 32;
constexpr int kBoltJitter = 50;
constexpr int kJumpListFirst = 14;  // words 14-33: the creatures a jumping strike has hit
constexpr int kJumpListMax = 20;
// Word 34 counts how many of words 14-33 are filled.
constexpr int kJumpListCount = 34;
// Larger than the 100 bound, so a candidate given this distance never wins again.
constexpr int kNoCandidate = 999;

// A creature in use, or null.
CCreature* Creature(int slot) {
  // A slot outside 0..kEffectCreatureCount-1 gives null without touching the array.
  return slot >= 0 && slot < kEffectCreatureCount ? g_creatureArray.InUse(slot) : nullptr;
}

// Null and zero health both count as not alive.
bool Alive(const CCreature* c) { return c && c->health != 0; }

struct Point {
  int x, y, z;
};

// The middle of a creature's footprint at its feet and at its aiming height.
Point CentreOf(const CCreature& c) {
  // Without a type the footprint is taken as one tile, so the centre lies half a tile in.
  const int offset = c.type ? c.type->centreOffset : kUnitsPerTile / 2;
  return {c.unitX + offset, c.unitY + offset, c.unitZ};
}

Point AimPoint(const CCreature& c) {
  Point p = CentreOf(c);
  // The floor of the creature's topmost level, e.g. level 2 with TileHeight 2 gives
  // (2+2)*kUnitsPerLevel-kUnitsPerLevel = 3 levels' worth of units.
  p.z = (c.level + (c.type ? c.type->TileHeight : 1)) * kUnitsPerLevel - kUnitsPerLevel;
  return p;
}

// Not allied with the army; an effect of no army (-1) finds everyone hostile.
bool HostileTo(int army, const CCreature& c) {
  if (army < 0 || army >= kArmyCount) return true;
  return !g_armyTable.armies[army].IsAlliedWith(c.army);
}

// An army index outside the table sees nothing.
bool SeenByArmy(int army, const CCreature& c) { return army >= 0 && army < kArmyCount && c.sightingCounters[army] > 0; }

// Map sizes in units, the moduli for wrapping unit coordinates.
int MapUnitsWide() { return g_map.width * kUnitsPerTile; }
int MapUnitsHigh() { return g_map.height * kUnitsPerTile; }

// A block with every word -1 but word 10 = 1 and word 12 = 7 (and the zeros above 12).
CEffectParams FreshBlock() {
  CEffectParams block;
  // Only the words from 13 up are set here; the lower words keep what the constructor gave them.
  for (int i = 13; i < CEffectParams::kWords; ++i) block[i] = -1;
  return block;
}

// Fills the launch of a thrown kind from a trace: start, velocity and tick.
void SetLaunch(CEffectParams& block, const CProjectileResult& arc) {
  // The start repeats the source point, so the source words must be set before this call.
  block.SetPoint(w::kStartX, block[w::kSourceX], block[w::kSourceY], block[w::kSourceZ]);
  // The velocity takes three float words from kVelocityX on.
  for (int i = 0; i < 3; ++i) block.SetFloat(w::kVelocityX + i, arc.velocity[i]);
  block[w::kTick] = 0;
}

// The ring's animation offsets by view rotation: each rotation shows the corners in another
// order, and every offset starts a sequence of the same length.
constexpr int kRingLooks[4][4] = {{0, 1, 2, 3}, {1, 2, 3, 0}, {2, 3, 0, 1}, {3, 0, 1, 2}};
// The four diagonal neighbours in corner order; corner i takes its look from column i of
// kRingLooks.
constexpr int kDiagonals[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};

}  // namespace

// --- ricochets and jumps ----------------------------------------------------------------------------

void CEffect::Ricochet(int relink) {
  // With relink the effect leaves its old cell's list before its position changes and joins the
  // new one after; without it only the fields move.
  if (relink) UnlinkFromCell(cell);
  // The bounce starts from the last position kept in state.
  x = params[w::kSourceX] = state[s::kLastPosition];
  y = params[w::kSourceY] = state[s::kLastPosition + 1];
  z = params[w::kSourceZ] = state[s::kLastPosition + 2];
  cellX = x >> 5;
  cellY = y >> 5;
  // Units become cells and levels by shifts; z is shifted as unsigned, so a negative z never gives
  // a negative level.
  cellLevel = static_cast<int>(static_cast<uint32_t>(z) >> 4);
  cell = g_map.CellIfInside(cellX, cellY, cellLevel);
  if (relink) LinkToCell(cell);
  // Outside the map the cell is null and terrain type 0 is used.
  terrainType = &TerrainOf(cell ? cell->terrain : 0);

  // The new flight repeats the old one's vector, from the trajectory start to the target, taken
  // the short way round the wrapped map.
  float dx = static_cast<float>(WrappedDelta(params[w::kTargetX], state[s::kTrajectoryStart], MapUnitsWide()));
  float dy = static_cast<float>(WrappedDelta(params[w::kTargetY], state[s::kTrajectoryStart + 1], MapUnitsHigh()));
  float dz = static_cast<float>(params[w::kTargetZ] - state[s::kTrajectoryStart + 2]);
  g_map.TraceProjectileRay(x, y, z, 1.0f, dx, dy, dz);
  const float top = static_cast<float>(g_map.levels * kUnitsPerLevel);
  // An endpoint below the ground or at or above the top is pulled back onto that bound, e.g. z 40
  // with dz -100 gives factor 0.4 and ends at z 0.
  float factor = 1.0f;
  if (dz != 0.0f && z + dz < 0.0f)
    factor = -static_cast<float>(z) / dz;
  else if (dz != 0.0f && z + dz >= top)
    factor = (top - static_cast<float>(z) - 1.0f) / dz;
  params[w::kTargetX] = WrapInto(static_cast<int64_t>(x + factor * dx), MapUnitsWide());
  params[w::kTargetY] = WrapInto(static_cast<int64_t>(y + factor * dy), MapUnitsHigh());
  params[w::kTargetZ] = static_cast<int>(z + factor * dz);
  stepper.Reset();
  stepper.StartWrappedScaled(x, y, z, params[w::kTargetX], params[w::kTargetY], params[w::kTargetZ],
                             &state[s::kDistance], kUnitsPerTile);
  // The speed word counts bounces left; at zero the effect ends, but only on a relinking call.
  if (--params[w::kSpeed] == 0 && relink) Deactivate();
}

// Lists the struck creature, then sends one kind-48 jump from it to the nearest living creature it
// can see that was not struck before, while the companion word's strength lasts.
void CEffect::SeekNextTarget(int hit) {
  const CCreature* struck = Creature(hit);
  int& listed = params[kJumpListCount];
  // Clamped so that the count can never index outside words 14-33.
  listed = std::clamp(listed, 0, kJumpListMax);
  if (listed < kJumpListMax) params[kJumpListFirst + listed++] = hit;
  // After 20 hits the chain ends.
  if (listed >= kJumpListMax || !struck) return;

  int candidates[kJumpListMax];
  float distance[kJumpListMax];
  int found = 0;
  // At most 20 candidates are gathered, in slot order.
  for (int i = 0; i < kEffectCreatureCount && found < kJumpListMax; ++i) {
    const CCreature* c = Creature(i);
    if (!Alive(c) || i == hit || !struck->HasLineOfSightTo(*c)) continue;
    const float ddx = static_cast<float>(WrapDeltaX(struck->cellX, c->cellX));
    const float ddy = static_cast<float>(WrapDeltaY(struck->cellY, c->cellY));
    const float ddz = static_cast<float>(c->level - struck->level);
    candidates[found] = i;
    // The distance is measured in cells and levels, not units.
    distance[found++] = std::sqrt(ddy * ddy + ddx * ddx + ddz * ddz);
  }
  CEffect* next = owner ? owner->AllocateEffect() : nullptr;
  if (!next || found == 0) return;
  for (;;) {
    int best = -1;
    for (int k = 0; k < found; ++k)
      if (distance[k] < 100.0f && (best < 0 || distance[k] < distance[best])) best = k;
    if (best < 0) return;
    const int chosen = candidates[best];
    const bool struckBefore = std::find(&params[kJumpListFirst], &params[kJumpListFirst] + listed, chosen) !=
                              &params[kJumpListFirst] + listed;
    // A creature struck before is pushed out of reach and the search goes on.
    if (struckBefore) {
      distance[best] = kNoCandidate;
      continue;
    }
    // Each jump spends spell 87's strength, e.g. 10 with strength 4 leaves 6 and jumps; the next
    // hit leaves 2 and the chain stops.
    params[w::kCompanion] -= SpellRecord(87).SpellStrength;
    if (params[w::kCompanion] < 3) return;
    const CCreature& to = *Creature(chosen);
    // The whole block is copied, so the struck list and the strength left travel with the jump.
    CEffectParams jump = params;
    jump[w::kCreature] = hit;
    jump[w::kTarget] = chosen;
    const Point from = CentreOf(*struck), at = CentreOf(to);
    // Both ends are at footprint centres, 8 units up for each tile of height.
    jump.SetPoint(w::kSourceX, from.x, from.y,
                  struck->level * kUnitsPerLevel + (struck->type ? struck->type->TileHeight : 1) * 8);
    jump.SetPoint(w::kTargetX, at.x, at.y, to.level * kUnitsPerLevel + (to.type ? to.type->TileHeight : 1) * 8);
    next->Activate(48, jump);
    return;
  }
}

// --- bolts and beams --------------------------------------------------------------------------------

void CEffect::StartBolt() {
  // Spell 88 or kind mode 2 pass 0 as the branch argument, and everything else passes -1.
  const int branch = params[w::kSpell] == 88 || params[w::kKindMode] == 2 ? 0 : -1;
  // The bolt starts 200 units above the effect and lives for spell 72's Duration plus one; its
  // jitter uses the view's generator, so battle results never depend on it.
  g_segmentPool.AddForkedBolt(g_viewRandom, x, y, z + 200, params[w::kTargetX], params[w::kTargetY],
                              params[w::kTargetZ], SpellRecord(72).Duration + 1, 0, 0, 0, kBoltDepth, kBoltJitter,
                              branch, kBoltBranchChance);
}

// a: the segment kind; b, c: its two drawing values; the fourth number is not used; depth:
// the bolt's depth of splitting (0 draws one straight segment); chance: its branch chance.
void CEffect::StartBeam(int a, int b, int c, int unused, int depth, int chance) {
  int ex = params[w::kTargetX], ey = params[w::kTargetY], ez = params[w::kTargetZ];
  // The creature stays -1 unless the target slot is in use; then the beam ends at that creature's
  // centre height.
  creature = -1;
  if (const CCreature* target = Creature(params[w::kTarget])) {
    creature = target->index;
    const Point centre = CentreOf(*target);
    ex = centre.x;
    ey = centre.y;
    ez = target->unitZ + (target->type ? target->type->centreHeight : 0);
    // One lap of the map at most: the segments take the short way themselves.
    if (ex < 0) ex += MapUnitsWide();
    if (ex >= MapUnitsWide()) ex -= MapUnitsWide();
    if (ey < 0) ey += MapUnitsHigh();
    if (ey >= MapUnitsHigh()) ey -= MapUnitsHigh();
  }
  const int lifetime = SpellRecord(72).Duration + 1;
  // The beam forks only when both depth and chance are positive; otherwise it is one straight
  // segment.
  if (depth > 0 && chance > 0)
    g_segmentPool.AddForkedBolt(g_viewRandom, x, y, z, ex, ey, ez, lifetime, a, b, c, depth, kBoltJitter, -1, chance);
  else
    g_segmentPool.Add(x, y, z, ex, ey, ez, lifetime, a, b, c);
}

// --- shots --------------------------------------------------------------------------------------------

void CEffect::FireIfClear() {
  CEffect* shot = owner ? owner->AllocateEffect() : nullptr;
  if (!shot) return;
  const int speed = SpellRecord(98).Speed;
  CLineWalker walker;
  CProjectileResult arc;
  // With no clear fine trace there is no shot; the traced arc gives the launch velocity.
  if (!walker.TraceProjectile(x, y, z, params[w::kTargetX], params[w::kTargetY], params[w::kTargetZ],
                              params[w::kCreature], speed, 98, params[w::kTarget], CLineWalker::kFineShot, arc))
    return;
  CEffectParams block = FreshBlock();
  block.SetPoint(w::kSourceX, x, y, z);
  block.SetPoint(w::kTargetX, params[w::kTargetX], params[w::kTargetY], params[w::kTargetZ]);
  block[w::kCreature] = params[w::kCreature];
  block[w::kTarget] = params[w::kTarget];
  block[w::kSpell] = 98;
  block[w::kSpeed] = speed;
  SetLaunch(block, arc);
  // The shot is fired as kind 4 carrying spell 98 and its speed, with sound 751 at the effect's
  // cell.
  shot->Activate(4, block);
  g_effectSounds->PlayAt(751, cellX, cellY, nullptr, 0);
}

void CEffect::ChooseStrikeTarget() {
  const int army = state[s::kArmy];
  // The reach is spell 78's Damage in tiles, converted to units.
  const int reach = SpellRecord(78).Damage * kUnitsPerTile;
  const auto valid = [&](const CCreature* c) {
    // A valid target is alive, seen by and hostile to a real army, within reach, and has a clear
    // fine trace at spell 98's speed.
    if (!Alive(c) || army < 0 || army >= kArmyCount || !SeenByArmy(army, *c) || !HostileTo(army, *c)) return false;
    const Point at = CentreOf(*c);
    if (!PointsWithinRange(x, y, z, at.x, at.y, at.z, reach)) return false;
    CLineWalker walker;
    CProjectileResult arc;
    return walker.TraceProjectile(x, y, z, at.x, at.y, c->unitZ + (c->type ? c->type->centreHeight : 0),
                                  params[w::kCreature], SpellRecord(98).Speed, 98, c->index, CLineWalker::kFineShot,
                                  arc) != 0;
  };
  // A target that is still valid is kept, and nothing else changes.
  if (valid(Creature(params[w::kTarget]))) return;
  params[w::kTarget] = -1;
  const CCreature* winner = nullptr;
  int bestScore = -1;
  for (int i = 0; i < kEffectCreatureCount; ++i) {
    const CCreature* c = Creature(i);
    if (!valid(c)) continue;
    // Wounds and wizards score higher, e.g. health 380 gives 120 and a wizard adds 100; health of
    // 500 or more adds nothing, and the draw modulo 50 is added on top.
    const int score = std::max(0, 500 - c->health) + (c->IsWizard() ? 100 : 0) + EffectBattleDraw(__LINE__) % 50;
    // The strict comparison lets the earlier slot win a tie.
    if (score > bestScore) {
      bestScore = score;
      winner = c;
    }
  }
  if (!winner) return;
  const Point at = CentreOf(*winner);
  params.SetPoint(w::kTargetX, at.x, at.y, winner->unitZ + (winner->type ? winner->type->centreHeight : 0));
  params[w::kTarget] = winner->index;
  // The kind changes to 51 only when a winner was found.
  SetKind(51);
}

void CEffect::ShootHostiles() {
  // The spell's Duration is the range, in cells.
  const int range = SpellRecord(params[w::kSpell]).Duration;
  for (int i = 0; i < kEffectCreatureCount; ++i) {
    const CCreature* c = Creature(i);
    // Wizards are never shot.
    if (!Alive(c) || c->IsWizard() || !HostileTo(state[s::kArmy], *c)) continue;
    if (!CellsWithinRange(range, nullptr, cellX, cellY, cellLevel, c->cellX, c->cellY, c->level)) continue;
    CEffect* shot = owner ? owner->AllocateEffect() : nullptr;
    // With no free effect, the remaining creatures are skipped on this call.
    if (!shot) return;
    state[s::kCounter] = 3;
    CEffectParams block = params;
    // Each shot starts from the middle of the effect's cell, four levels up.
    block.SetPoint(w::kSourceX, cellX * kUnitsPerTile + 16, cellY * kUnitsPerTile + 16,
                   (cellLevel + 4) * kUnitsPerLevel);
    const Point aim = AimPoint(*c);
    block.SetPoint(w::kTargetX, aim.x, aim.y, aim.z);
    block[w::kValue] = 0;
    block[w::kTarget] = i;
    shot->Activate(34, block);
  }
}

void CEffect::RandomStrike() {
  CEffect* strike = owner ? owner->AllocateEffect() : nullptr;
  if (!strike) return;
  // For a non-negative draw this gives an offset of -6..5 cells on each axis.
  const int tx = cellX + EffectBattleDraw(__LINE__) % 12 - 6;
  const int ty = cellY + EffectBattleDraw(__LINE__) % 12 - 6;
  // Aimed up to five levels higher, but no higher than the top level.
  const int level = std::min(cellLevel + 5, g_map.levels - 1);
  CEffectParams block = FreshBlock();
  block.SetPoint(w::kSourceX, cellX * kUnitsPerTile, cellY * kUnitsPerTile, cellLevel * kUnitsPerLevel);
  block.SetPoint(w::kTargetX, WrapInto(tx, g_map.width) * kUnitsPerTile, WrapInto(ty, g_map.height) * kUnitsPerTile,
                 level * kUnitsPerLevel);
  block[w::kCreature] = params[w::kCreature];
  block[w::kKindMode] = 1;
  // The strike carries its shower's spell, which gives its range.
  block[w::kSpell] = params[w::kSpell];
  CLineWalker walker;
  CProjectileResult arc;
  // Traced at speed 20 with no target creature; a failed trace drops the strike.
  if (!walker.TraceProjectile(block[w::kSourceX], block[w::kSourceY], block[w::kSourceZ], block[w::kTargetX],
                              block[w::kTargetY], block[w::kTargetZ], params[w::kCreature], 20, params[w::kSpell], -1,
                              1, arc))
    return;
  SetLaunch(block, arc);
  strike->Activate(71, block);
}

int CEffect::AreaInFront() {
  const CCreature* caster = Creature(params[w::kCreature]);
  creature = caster ? caster->index : -1;
  const int origin = params[w::kMode];
  // Modes 0 and 4 take the direction from the source to the target; other modes take it from the
  // caster, or from the effect itself when there is no caster, to the effect's cell.
  const bool fromSource = origin == 0 || origin == 4;
  float vx, vy;
  int refX, refY;
  if (fromSource) {
    refX = WrapInto(params[w::kSourceX] >> 5, g_map.width);
    refY = WrapInto(params[w::kSourceY] >> 5, g_map.height);
    vx = static_cast<float>(WrapDeltaX(refX, params[w::kTargetX] >> 5));
    vy = static_cast<float>(WrapDeltaY(refY, params[w::kTargetY] >> 5));
  } else {
    refX = caster ? caster->cellX : cellX;
    refY = caster ? caster->cellY : cellY;
    vx = static_cast<float>(WrapDeltaX(refX, cellX));
    vy = static_cast<float>(WrapDeltaY(refY, cellY));
  }
  const int d = DirectionFromVector(vx, vy);
  // The cone starts a cell back from the effect toward the caster when they stand apart.
  constexpr int kBack[8][2] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
  int ox = cellX, oy = cellY;
  // When the reference and the effect share a cell, the cone starts at the effect's own cell.
  if (refX != cellX || refY != cellY) {
    ox = WrapInto(cellX + kBack[d][0], g_map.width);
    oy = WrapInto(cellY + kBack[d][1], g_map.height);
  }
  // The cone's last argument is the spell's SpellStrength.
  g_creatureArray.SlowInCone(ox, oy, cellLevel, kDirectionSteps[d].dx, kDirectionSteps[d].dy, 0,
                             SpellRecord(params[w::kSpell]).SpellStrength);
  // Always returns 1.
  return 1;
}

// --- traps ------------------------------------------------------------------------------------------------

void CEffect::SpawnRing() {
  // The rotation chooses only each corner's look; the positions and their order are the same in
  // every view.
  const int rotation = EffectViewRotation() & 3;
  for (int i = 0; i < 4; ++i) {
    CEffect* corner = owner ? owner->AllocateEffect() : nullptr;
    if (!corner) return;
    CEffectParams block = FreshBlock();
    const int px = (cellX + kDiagonals[i][0]) * kUnitsPerTile + 16;
    const int py = (cellY + kDiagonals[i][1]) * kUnitsPerTile + 16;
    block.SetPoint(w::kSourceX, WrapInto(px, MapUnitsWide()), WrapInto(py, MapUnitsHigh()), cellLevel * kUnitsPerLevel);
    block.SetPoint(w::kTargetX, block[w::kSourceX], block[w::kSourceY], block[w::kSourceZ]);
    // The speed word holds the corner's index, 0-3.
    block[w::kSpeed] = i;
    block[w::kMode] = 1;
    block[w::kValue] = kRingLooks[rotation][i];
    block[w::kKindMode] = 1;
    corner->Activate(63, block);
  }
}

bool CEffect::TakesThrough(const CCreature& c) const {
  const int army = state[s::kArmy];
  // Non-wizards are always taken; wizards only when they belong to the trap's army, or any wizard
  // when the trap has no valid army.
  return army < 0 || army >= kArmyCount || !c.IsWizard() || c.army == army;
}

void CEffect::TrapOnCell() {
  // A creature in the cell replaces the stored one; otherwise the last one is kept.
  if (cell && cell->occupant != kNoLink) creature = cell->occupant;
  CCreature* c = Creature(creature);
  if (!c) return;
  if (c->order != ORDER_TRAPPED) {
    // Only a creature whose target position is this cell gets trapped.
    if (c->IsTargetPosition(cellX, cellY, cellLevel) && TakesThrough(*c)) c->Trap();
    return;
  }
  const uint32_t frame = static_cast<uint32_t>(g_creatureBattle->FrameCounter());
  // The timer is the counter2 state word, read as unsigned.
  uint32_t& timer = reinterpret_cast<uint32_t&>(state[s::kCounter2]);
  // E.g. at frame 100 with timer 0 a ring spawns and the timer becomes 150; frame 115 plays 1041
  // and frame 125 takes the creature.
  if (frame > timer) {
    SpawnRing();
    timer = frame + 50;
    g_effectSounds->PlayAt(1040, cellX, cellY, nullptr, 0);
  }
  if (timer - frame == 35) g_effectSounds->PlayAt(1041, cellX, cellY, nullptr, 0);
  if (timer - frame == 25) {
    // When the local army's wizard is taken, the battle is told as well.
    if (c->IsWizard() && c->army == g_localArmy) g_effectBattle->LocalWizardTakenThrough();
    c->StartPrintEffect8();
    g_effectScript->MarkGone(c->index);
  }
}
