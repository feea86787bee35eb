// Spells 68 and 75 at the cell beside an enemy where it could stand.
#include <algorithm>
#include <climits>

#include "ai/AIBudget.h"
#include "ai/AICellBesideEnemy.h"
#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIPlaceSpells.h"
#include "ai/AIQueries.h"
#include "ai/AIUtilities.h"
#include "creatures/SpellDefinition.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace {

using namespace ai_measure;

// The kind spell 75 weighs by its health; the others count a flat value.
constexpr int kHeavyType = 15;
// Worth adds this flat value for each enemy that is not of kHeavyType.
constexpr int kEnemyValue = 20;
// A non-heavy friend subtracts 26, more than an enemy adds, so an even mix of light creatures
// comes out negative.
constexpr int kFriendValue = 26;

// Spell 68: many enemies about, few and weak friends.
constexpr MeasureTerm kSpell68Terms[] = {
    {5, -kNCreatures},    {1, -kAverageHealth},    {4, -kGeneralHth},    {4, -kGeneralLrc},    {4, -kManaGain},
    {5, EG(kNCreatures)}, {1, EG(kAverageHealth)}, {3, EG(kGeneralHth)}, {3, EG(kGeneralLrc)}, {3, EG(kManaGain)}};
constexpr MeasureTerm kSpell75Terms[] = {
    {3, -kNCreatures},    {1, -kAverageHealth},    {2, -kGeneralHth},    {2, -kGeneralLrc},    {5, -kManaGain},
    {2, EG(kNCreatures)}, {1, EG(kAverageHealth)}, {2, EG(kGeneralHth)}, {2, EG(kGeneralLrc)}, {4, EG(kManaGain)}};

// Approximate cell distance built from the caster-to-cell X and Y deltas, taken through WrapDeltaX
// and WrapDeltaY, and the level difference.
int CellsFromCaster(const CCreature& caster, int x, int y, int level) {
  return CellDistanceApprox(WrapDeltaX(caster.cellX, x), WrapDeltaY(caster.cellY, y), level - caster.level);
}

// True only for a cell inside the map with nonzero terrain; a cell outside the map counts as
// empty.
bool HoldsTerrain(int x, int y, int level) {
  const CMapCell* cell = g_map.CellIfInside(x, y, level);
  return cell && cell->terrain != 0;
}

}  // namespace

// A negative value counts as 0, the product is formed in 64 bits, and the result is clamped to
// 0..INT_MAX. For example, value 5, factor 3 and extra 2 give 17.
int PlaceTiles(int value, int factor, int extra) {
  const int64_t tiles = int64_t{std::max(value, 0)} * factor + extra;
  return static_cast<int>(std::clamp<int64_t>(tiles, 0, INT_MAX));
}

// --- the common part ----------------------------------------------------------------------

bool CAIBesideEnemySpell::CouldStandAt(const CCreature& enemy, int x, int y, int level) {
  const CMapCell* cell = g_map.CellIfInside(x, y, level);
  // The cell is refused if it is outside the map, sealed, or holds any occupant.
  if (!cell || cell->IsSealed() || cell->occupant != kNoLink) return false;
  return CreatureGroundSupportAt(enemy, x, y, level) && CreatureRoomAt(enemy, x, y, level) &&
         !CreatureClearOfWaterAt(enemy, x, y, level);
}

void CAIBesideEnemySpell::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  // casterNode and enemy are cleared before the gate, so a refused gate leaves neither over from
  // an earlier run.
  BeginPrepare();
  casterNode = nullptr;
  enemy.Clear();
  if (!PassGate(node)) return;
  casterNode = node;
  FetchSideGroups(nullptr);
  const CCreature& caster = *Caster();
  CAIGroupBuilder builder(groups);
  CAIGroupNode* enemies = builder.BuildEnemiesInRange(caster.army, {caster.cellX, caster.cellY, caster.level},
                                                      PlaceTiles(g_spellDefs[Spell()].Range));
  // With no enemy within range, Prepare returns before SetTargetGroup and FinishPrepare.
  if (CountMembers(enemies) == 0) return;
  SetTargetGroup(enemies);
  FinishPrepare(tick);
}

// The chosen cell must lie within the same PlaceTiles(Range) radius that Prepare used to gather
// enemies.
bool CAIBesideEnemySpell::AcceptsCell(const CCreature& caster, const CAICell& cell) const {
  return WithinRange(PlaceTiles(g_spellDefs[Spell()].Range), caster.cellX, caster.cellY, caster.level, cell.x, cell.y,
                     cell.z);
}

bool CAIBesideEnemySpell::TakeCandidate(bool first) {
  for (bool start = first;; start = false) {
    // Cleared on every pass, so a candidate that is skipped leaves no enemy set.
    enemy.Clear();
    if (!CAISpellDecision::TakeCandidate(start)) return false;
    const CCreature* candidate = working.target.Get();
    const CCreature* caster = Caster();
    if (!candidate || !caster || Skips(*candidate)) continue;
    CAICell cell;
    const auto couldStand = [candidate](int x, int y, int level) { return CouldStandAt(*candidate, x, y, level); };
    // The search runs from the caster's cell towards the candidate's, and keeps only a cell where
    // CouldStandAt holds for that candidate.
    if (!FindCellBesideEnemy({caster->cellX, caster->cellY, caster->level},
                             {candidate->cellX, candidate->cellY, candidate->level}, couldStand, cell) ||
        !AcceptsCell(*caster, cell))
      continue;
    // The search and the cast aim at the cell, not at the enemy.
    enemy = AimWorkingAt(cell);
    return true;
  }
}

// The loop ends only when FindCastPosition fails. A cell that ScoreCell refuses moves on to the
// next position, and its groups are freed either way.
bool CAIBesideEnemySpell::Evaluate(float* score, CAIBudget& budget, int tick) {
  for (;;) {
    if (!FindCastPosition(budget, tick)) return false;
    float weight = 0.0f, certainty = 0.0f;
    const size_t mark = groups.size();
    const bool scored = ScoreCell(budget, weight, certainty);
    FreeGroupsFrom(mark);
    if (!scored) continue;
    ApplySpellTail(weight, certainty);
    *score = certainty;
    return true;
  }
}

// --- spell 68 -----------------------------------------------------------------------------

bool CAISpell68Decision::ScoreCell(CAIBudget& budget, float& weight, float& certainty) {
  // One budget step is charged for every cell scored, including cells that are then refused.
  budget.steps -= 1;
  const CCreature* caster = Caster();
  if (!caster) return false;
  const CAICell at{working.targetX, working.targetY, working.targetLevel};
  CAIGroupBuilder builder(groups);
  CAIGroupNode* enemies = builder.BuildEnemiesInRange(caster->army, at, kCrowdRange);
  // With no enemy within kCrowdRange of the cell, it is refused and Evaluate moves on.
  if (CountMembers(enemies) == 0) return false;
  CAIGroupNode* own = builder.BuildOwnInRange(caster->army, at, kCrowdRange);
  EvaluateMeasures(own, enemies, weight, certainty, kSpell68Terms);
  EvaluateSideMeasures(casterNode, weight, certainty);
  // The range term is negative here, so cells farther from the caster count against the spell.
  // Spell 75 folds the same term positive with weight 2.
  FoldMeasure(-kScRangeUsed, CellsFromCaster(*caster, at.x, at.y, at.z), 1.0f, weight, certainty);
  // The bonus applies when the caster is in combat or has a nonzero combat.attacker.
  if (caster->IsInCombat() || caster->combat.attacker != 0) certainty += kInCombatBonus;
  return true;
}

// --- spell 75 -----------------------------------------------------------------------------

bool CAISpell75Decision::AcceptsCell(const CCreature& caster, const CAICell& cell) const {
  // Spell 75 also refuses any cell within kKeepAway of the caster.
  return CAIBesideEnemySpell::AcceptsCell(caster, cell) &&
         !WithinRange(kKeepAway, caster.cellX, caster.cellY, caster.level, cell.x, cell.y, cell.z);
}

// Scans upward from level+1, or from 1 at least. Each empty cell sitting above a terrain cell
// overwrites top, so the highest such level wins. For example, with terrain at levels 0, 1 and 3
// and five levels in all, top goes 2 then 4. Without any such level, the given level is returned.
int CAISpell75Decision::TopSurfaceLevel(int x, int y, int level) {
  int top = level;
  for (int above = std::max(level + 1, 1); above < g_map.GetLevelCount(); ++above)
    if (!HoldsTerrain(x, y, above) && HoldsTerrain(x, y, above - 1)) top = above;
  return top;
}

// A heavy enemy adds its health and a heavy friend subtracts 4/3 of its health, both in 64 bits.
// For example, a heavy enemy at health 60 plus two light enemies give 100; a heavy friend at
// health 30 takes 40, which leaves 60.
int64_t CAISpell75Decision::Worth(CAIGroupNode* enemies, CAIGroupNode* own) {
  int64_t worth = 0;
  int cursor = GroupFirstMember(enemies);
  while (const CCreature* c = GroupNextMember(enemies, cursor))
    worth += c->typeNumber == kHeavyType ? int64_t{c->health} : kEnemyValue;
  cursor = GroupFirstMember(own);
  while (const CCreature* c = GroupNextMember(own, cursor))
    worth -= c->typeNumber == kHeavyType ? 4 * int64_t{c->health} / 3 : kFriendValue;
  return worth;
}

bool CAISpell75Decision::ScoreCell(CAIBudget&, float& weight, float& certainty) {
  const CCreature* caster = Caster();
  if (!caster) return false;
  const CAICell surface{working.targetX, working.targetY,
                        TopSurfaceLevel(working.targetX, working.targetY, working.targetLevel)};
  CAIGroupBuilder builder(groups);
  CAIGroupNode* enemies = builder.BuildEnemiesInRange(caster->army, surface, kReach);
  if (CountMembers(enemies) == 0) return false;
  CAIGroupNode* own = builder.BuildOwnInRange(caster->army, surface, kReach);
  const int64_t worth = Worth(enemies, own);
  // A cell whose worth is not positive is refused.
  if (worth <= 0) return false;
  // The doubled worth is capped at INT_MAX and folded in with weight 3; worth 60 becomes 120.
  FoldMeasure(kScDHealth, static_cast<int>(std::min<int64_t>(2 * worth, INT_MAX)), 3.0f, weight, certainty);
  EvaluateMeasures(own, enemies, weight, certainty, kSpell75Terms);
  EvaluateSideMeasures(casterNode, weight, certainty);
  // The range is measured to the target's own level, not to the surface level used for gathering,
  // and here it counts in the spell's favour with weight 2.
  FoldMeasure(kScRangeUsed, CellsFromCaster(*caster, working.targetX, working.targetY, working.targetLevel), 2.0f,
              weight, certainty);
  return true;
}
