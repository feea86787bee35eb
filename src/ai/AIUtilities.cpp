/*
 * Holds the shared helpers behind the header: the default g_aiWorld, which answers spell checks,
 * mana waits and projectile traces by asking the game itself; draws from g_aiRandom; wrapped
 * distance and range tests; launch and aim points; leaf ratings; and mana income. A cast check
 * first finds an aim point at a creature or a cell, then CastCheck takes the caster's facing,
 * launch point and throw range and passes all of it through g_aiWorld, so a test's world sees
 * every check. Mana income runs from LeafManaIncome through PlaceIncomeHolders to ManaIncomeOf.
 */
#include "ai/AIUtilities.h"

#include <algorithm>
#include <cmath>

#include "ai/AIDecision.h"
#include "ai/AIGroupNode.h"
#include "core/Options.h"
#include "core/Random.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureType.h"
#include "creatures/ManaWait.h"
#include "creatures/SpellDefinition.h"
#include "magic/SpellCast.h"
#include "map/LineWalker.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/TerrainType.h"

namespace {

// The instance g_aiWorld points at unless a test puts its own world in its place.
CAIWorld g_ownAIWorld;

// The percentage boost of a lord (rank 1) or king (rank 2), each option kept within 1-100.
int RankBoosted(int v, int rank) {
  // Example: v 200 with a booster of 50 gives 300; a booster of 0 is raised to 1 and gives 202;
  // one of 300 is held at 100 and gives 400.
  if (rank == 1) return v + v * std::clamp(g_lordBooster, 1, 100) / 100;
  if (rank == 2) return v + v * std::clamp(g_kingBooster, 1, 100) / 100;
  return v;
}

int SpellDamage(int spell) { return g_spellDefs[spell].Damage; }

}  // namespace

constinit Seam<CAIWorld> g_aiWorld{&g_ownAIWorld};

int CAIWorld::CheckSpellTarget(int lx, int ly, int lz, int ax, int ay, int az, int spell, int caster, int target,
                               int inRange) {
  // A target beyond a throw is answered without tracing anything.
  if (!inRange) return kTargetUnreachable;
  CProjectileResult trace;
  return ::CheckSpellTarget(lx, ly, lz, ax, ay, az, spell, caster, target, trace);
}

int CAIWorld::ManaWaitSeenBy(const CCreature& caster, int army, int spell) {
  // Out-of-range numbers answer the largest wait, so the cast never looks affordable.
  if (spell < 0 || spell >= kSpellCount || army < 0 || army >= kArmyCount) return INT32_MAX;
  // The store read is the one kept for the asking army, one cast is asked for, and the sources
  // counted are those of the caster's own army.
  return EstimateManaWaitTime(caster.manaStores[army], caster.maxMana, g_spellDefs[spell].ManaCost, 1,
                              CountManaSources(caster.army));
}

bool CAIWorld::ProjectileReaches(int x0, int y0, int z0, int x1, int y1, int z1, int shooter, int spell, int target) {
  if (spell < 0 || spell >= kSpellCount) return false;
  CLineWalker walker;
  CProjectileResult arc;
  // Any nonzero answer from the trace counts as reaching the target.
  return walker.TraceProjectile(x0, y0, z0, x1, y1, z1, shooter, g_spellDefs[spell].Speed, spell, target,
                                CLineWalker::kFineShot, arc) != 0;
}

// Masking the top bit keeps the draw in 0 to 2^31 - 1, never negative.
int RandomBits31() { return static_cast<int>(g_aiRandom.Next() & 0x7fffffffu); }

int WalkingDelayTerm(const CCreature& creature) {
  if (creature.animState != ANIM_WALK || creature.stepSpeed <= 0) return 0;
  // Example: a step speed of 16 gives 288 ticks. A speed of 0 or less gives 0, so the division
  // never runs on it.
  return static_cast<int>(4608u / static_cast<unsigned>(creature.stepSpeed));
}

bool UnderForcedDestination(const CCreature& creature) { return creature.motion.routeWait != 0; }

float UniformRandom() { return static_cast<float>(RandomBits31()) / 2147483648.0f; }

double ExponentialRandom(float mean) {
  int bits = RandomBits31();
  // A draw of 0 would make the log infinite; the smallest draw, 1, gives about 21.5 times the
  // mean.
  if (bits == 0) bits = 1;
  const double u = static_cast<double>(bits) / 2147483648.0;
  return -static_cast<double>(mean) * std::log(u);
}

float SideRatio(int army) {
  const CCreature* wizard = g_armyTable.GetWizard(army);
  if (!wizard) return 0.0f;
  // The +1 on both sides keeps the ratio defined at zero strength. Example: threat 9 and strength
  // 4 give 2.0.
  return (static_cast<float>(wizard->aiThreat) + 1.0f) / (static_cast<float>(wizard->aiSideStrength) + 1.0f);
}

double OutcomeRatio(const CAIDecision& decision) {
  const double current = SideRatio(decision.side);
  const double balance = (static_cast<double>(decision.gain) + 1.0) / (static_cast<double>(decision.loss) + 1.0);
  // Example: gain 3 and loss 1 give a balance of 2; with a start ratio of 1 and a current one of 1
  // the result is 2. The 0.01 keeps a current ratio of 0 from dividing by zero.
  return balance * (static_cast<double>(decision.startRatio) + 0.01) / (current + 0.01);
}

bool WithinRange(int r, int x1, int y1, int z1, int x2, int y2, int z2) {
  // Both sides are widened to 64 bits, so a large r squared cannot overflow.
  return static_cast<int64_t>(WrappedDistanceSq(x1, y1, z1, x2, y2, z2)) <= static_cast<int64_t>(r) * r;
}

int WrappedCellDistance(const CCreature& from, int x, int y, int level) {
  // Only x and y wrap; the level difference is taken as it stands.
  return CellDistanceApprox(WrapDeltaX(from.cellX, x), WrapDeltaY(from.cellY, y), level - from.level);
}

int CellsApart(const CCreature& a, const CCreature& b) { return WrappedCellDistance(a, b.cellX, b.cellY, b.level); }

bool ValidArmy(int army) { return army >= 0 && army < kArmyCount; }

// A creature without a type counts as one tile.
int TileSize(const CCreature& c) { return c.type ? std::max(c.type->TileSizeXY, 1) : 1; }

int64_t Distance2(const CCreature& c, int x, int y, int z) {
  return int64_t{WrappedDistanceSq(c.cellX, c.cellY, c.level, x, y, z)};
}

bool SpellPermits(int spell, int targetArmy, int casterArmy) {
  if (spell < 0 || spell >= kSpellCount) return false;
  if (targetArmy < 0 || targetArmy >= kSightingArmies || casterArmy < 0 || casterArmy >= kSightingArmies) return false;
  // The table is indexed by the target's army first, then the caster's.
  return g_spellDefs[spell].Sightings[targetArmy][casterArmy] != 0;
}

void LaunchPoint(const CCreature& caster, int x, int y, int level, int dir, int& lx, int& ly, int& lz) {
  // When the type pointer is null, the type is read from the table by the creature's type number.
  const CCreatureType& type = caster.type ? *caster.type : g_creatureTypes[caster.typeNumber];
  // Only the low three bits of the direction are used, one of eight offsets.
  const int32_t* offset = type.LRCOffsets[dir & 7];
  lx = CWrapCoord::WrapUnitsX(x * kUnitsPerTile + offset[0] + type.centreOffset);
  ly = CWrapCoord::WrapUnitsY(y * kUnitsPerTile + offset[1] + type.centreOffset);
  lz = level * kUnitsPerLevel + offset[2] + type.centreHeight;
}

void CreatureAimPoint(const CCreature& target, int& ax, int& ay, int& az) {
  const CCreatureType& type = target.type ? *target.type : g_creatureTypes[target.typeNumber];
  ax = CWrapCoord::WrapUnitsX(target.unitX + type.centreOffset);
  ay = CWrapCoord::WrapUnitsY(target.unitY + type.centreOffset);
  az = target.unitZ + type.centreHeight;
}

void CellAimPoint(int x, int y, int level, int& ax, int& ay, int& az) {
  // The point within the cell its terrain offers as a target, the same point a player's cast
  // at the place aims at: a low wall is hit on its top, not at its foot. A place outside the
  // map offers the empty type's point.
  const CMapCell* cell = g_map.CellAtWrapped(x, y, level);
  // A cell outside the map reads terrain 0.
  const CTerrainType& terrain = TerrainOf(cell ? cell->terrain : 0);
  ax = CWrapCoord::WrapUnitsX(x * kUnitsPerTile + terrain.targetOffset[0]);
  ay = CWrapCoord::WrapUnitsY(y * kUnitsPerTile + terrain.targetOffset[1]);
  az = level * kUnitsPerLevel + terrain.targetOffset[2];
}

namespace {

int CastCheck(CCreature& caster, int spell, int x, int y, int level, int tx, int ty, int tlevel, int ax, int ay, int az,
              int target) {
  if (spell < 0 || spell >= kSpellCount) return kTargetNotAllowed;
  // The caster faces along the wrapped step from its cell to the target cell.
  const int dir = DirectionFromVector(static_cast<float>(WrapDeltaX(x, tx)), static_cast<float>(WrapDeltaY(y, ty)));
  int lx, ly, lz;
  LaunchPoint(caster, x, y, level, dir, lx, ly, lz);
  // A throw-cast spell must be within 6 tiles; any other spell passes 1 here and leaves range to
  // the target check.
  const int inRange = g_spellDefs[spell].LOFType == kLofThrowCast ? WithinRange(6, x, y, level, tx, ty, tlevel) : 1;
  return g_aiWorld->CheckSpellTarget(lx, ly, lz, ax, ay, az, spell, caster.index, target, inRange);
}

}  // namespace

int CastCheckAtCreature(CCreature& caster, int spell, int x, int y, int level, CCreature* target) {
  if (!target) return kTargetNotAllowed;
  int ax, ay, az;
  CreatureAimPoint(*target, ax, ay, az);
  return CastCheck(caster, spell, x, y, level, target->cellX, target->cellY, target->level, ax, ay, az, target->index);
}

int CastCheckAtCell(CCreature& caster, int spell, int x, int y, int level, int tx, int ty, int tlevel) {
  int ax, ay, az;
  CellAimPoint(tx, ty, tlevel, ax, ay, az);
  // A target of -1 marks a place rather than a creature.
  return CastCheck(caster, spell, x, y, level, tx, ty, tlevel, ax, ay, az, -1);
}

int LeafHthRating(const CAIGroupNode* leaf, int againstType, int asked) {
  if (!leaf || !leaf->creature) return 0;
  const CCreature& c = *leaf->creature;
  int v = c.GetHthRating(againstType, asked);
  // The attack bonus is a percentage. Example: 100 with a bonus of 20 gives 120, blood lust
  // doubles it to 240, and a lord boost of 50 makes it 360.
  v += v * c.strength.attackBonus / 100;
  if (c.bloodLust) v *= 2;
  v = RankBoosted(v, c.rank);
  // The mighty blow's damage is added after the boosts, so it is never boosted itself.
  if (c.GetSpellState() == 1) v += SpellDamage(spell_tuning::kMightyBlow);
  return v;
}

int LeafLrcRating(const CAIGroupNode* leaf, int againstType, int asked) {
  if (!leaf || !leaf->creature) return 0;
  const CCreature& c = *leaf->creature;
  int v = RankBoosted(c.GetLrcRating(againstType, asked), c.rank);
  // The arcane bolt's damage is likewise added unboosted.
  if (c.GetSpellState() == 2) v += SpellDamage(spell_tuning::kArcaneBolt);
  return v;
}

int LeafManaIncome(CAIGroupNode* group, const CAIGroupNode* leaf) {
  if (!group || !leaf || !leaf->creature) return 0;
  std::vector<CCreature*> members;
  // The members are gathered once through the group's cursor before the holders are read.
  const int cursor = GroupFirstMember(group);
  while (CCreature* member = GroupNextMember(group, cursor)) members.push_back(member);
  return ManaIncomeOf(leaf->creature->army, PlaceIncomeHolders(members));
}

std::vector<int> PlaceIncomeHolders(std::span<CCreature* const> members) {
  // One entry for each region of power, kNoPlaceHolder until a member's record fills it; a
  // negative region count gives an empty list.
  std::vector<int> holders(static_cast<size_t>(std::max(g_map.CountRegionsOfPower(), 0)), kNoPlaceHolder);
  for (size_t place = 0; place < holders.size(); ++place) {
    for (const CCreature* member : members) {
      // Members whose army falls outside the map's players have no records and are skipped.
      if (member->army < 0 || member->army >= CMap::kPlayers) continue;
      // The army the member's side last saw holding the place, -1 when it has no record.
      const int holder = g_map.regionHolders[place][member->army];
      // The last member with a record decides, as the income has always been counted.
      if (holder != -1) holders[place] = holder;
    }
  }
  return holders;
}

int ManaIncomeOf(int army, const std::vector<int>& holders) {
  // Integer arithmetic. Example: a recovery of 5 over a delay of 250 gives 20 per place. A delay
  // of 0 or less credits nothing.
  const int perPlace = g_manaRecoveryDelay > 0 ? g_manaRecovery * 1000 / g_manaRecoveryDelay : 0;
  int income = 0;
  for (int holder : holders)
    if (holder != kNoPlaceHolder && holder == army) income += perPlace;
  return income;
}
