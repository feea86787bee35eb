/*
 * Searches, over many budgeted calls, for a place to lay spell kSpell across an enemy group's
 * route to the caster. Prepare copies the enemy clusters into candidates and resets a three-stage
 * machine that Evaluate drives. In kNextGroup, StartRoute picks the group's member nearest the
 * caster. In kRoute, a cell route search runs from that member to the caster and ChoosePlace picks
 * the narrowest place on it. In kCastCell, a cast cell is searched and the candidate is scored;
 * stage, nextCandidate and both searches persist between calls, so a cut-off search resumes.
 */
#include "ai/AIRouteSpellDecision.h"

#include <algorithm>
#include <climits>

#include "ai/AIBudget.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIPlayerMemory.h"
#include "ai/AIPositionSearch.h"
#include "ai/AIRouteCell.h"
#include "ai/AIUtilities.h"
#include "creatures/Armies.h"
#include "creatures/Artifact.h"
#include "creatures/CreatureArray.h"
#include "creatures/SpellDefinition.h"
#include "magic/EffectManager.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace {

using namespace ai_measure;

// A weak own side against a group that fights well wants the way closed.
constexpr MeasureTerm kAgainstGroup[] = {{1, -kAverageHealth},    {1, -kSpecificHth},    {1, -kSpecificLrc},
                                         {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}};
constexpr MeasureTerm kAgainstEnemies[] = {{1, -kAverageHealth}, {1, -kSpecificHth},      {1, -kSpecificLrc},
                                           {1, EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)},
                                           {1, EG(kSpecificLrc)}};
constexpr int kCrowdRange = 1;      // creatures this near a place stand in the spell's way
constexpr int64_t kOtherReach = 2;  // squared distance an effect of kind 26 keeps

// Any living creature within kCrowdRange counts, own side included; once one is found the rest are
// still visited but no longer tested.
bool CreaturesAbout(int x, int y, int level) {
  bool crowded = false;
  g_creatureArray.ForEachInUse([&](const CCreature& c) {
    if (!crowded && c.IsAlive() && WithinRange(kCrowdRange, c.cellX, c.cellY, c.level, x, y, level)) crowded = true;
  });
  return crowded;
}

}  // namespace

bool CAIRouteSpellDecision::Spacing(int& value) {
  const CSpellDefinition& spell = g_spellDefs[kSpell];
  // A strength below 1 gives no spacing: no place can be judged.
  if (spell.SpellStrength < 1) return false;
  // Integer division: Duration 300 and SpellStrength 4 give a spacing of 75, and Duration 3 with
  // strength 4 gives 0.
  value = spell.Duration / spell.SpellStrength;
  return true;
}

bool CAIRouteSpellDecision::RejectPlace(int x, int y, int level, int spacingCells) {
  if (RejectTargetCell(x, y, level) || CreaturesAbout(x, y, level)) return true;
  // The square is taken in 64 bits so a large spacing cannot overflow. With spacing 6, a kTrapKind
  // effect at squared distance 36 or less rejects the place.
  const int64_t keep = int64_t{spacingCells} * spacingCells;
  for (int i = 0; i < g_effectManager.Count(); ++i) {
    const CEffect* effect = g_effectManager.At(i);
    if (!effect || !effect->active) continue;
    const int64_t apart = WrappedDistanceSq(effect->cellX, effect->cellY, effect->cellLevel, x, y, level);
    if (effect->kind == kTrapKind && apart <= keep) return true;
    // A squared distance of 0 or 1 (on the place, or one cell straight beside it) rejects the
    // place; a diagonal neighbour at 2 does not.
    if (effect->kind == kOtherKind && apart < kOtherReach) return true;
  }
  return false;
}

void CAIRouteSpellDecision::Prepare(CAIGroupNode* node, CAIPlayerMemory* players, int tick) {
  // State is reset before the gates, so a return from any gate leaves no candidates and no
  // casterNode from an earlier round.
  BeginPrepare();
  candidates.clear();
  nextCandidate = 0;
  current = nullptr;
  stage = kNextGroup;
  casterNode = nullptr;
  if (!PassGate(node) || !Spacing(spacing)) return;
  const int army = Caster()->army;
  candidates = CopyEnemyClusters(groups, players, army, tick);
  if (candidates.empty()) return;
  casterNode = node;
  FetchSideGroups(nullptr);
  FinishPrepare(tick);
}

bool CAIRouteSpellDecision::StartRoute(CAIGroupNode* group) {
  const CCreature* caster = Caster();
  CCreature* nearest = nullptr;
  uint32_t nearestDistance = UINT32_MAX;
  const int cursor = GroupFirstMember(group);
  // The living member with the smallest squared wrapped distance to the caster wins; on a tie the
  // first one found is kept.
  while (CCreature* member = GroupNextMember(group, cursor)) {
    if (!member->IsAlive()) continue;
    const uint32_t apart =
        WrappedDistanceSq(member->cellX, member->cellY, member->level, caster->cellX, caster->cellY, caster->level);
    if (!nearest || apart < nearestDistance) {
      nearest = member;
      nearestDistance = apart;
    }
  }
  // With no living member, false leaves Evaluate in kNextGroup, so the next candidate is tried.
  if (!nearest) return false;
  working = CAISpellCandidate{};
  routeMover.Set(nearest);
  routeStart = {nearest->cellX, nearest->cellY, nearest->level};
  routeSearch.Restart();
  return true;
}

bool CAIRouteSpellDecision::ChoosePlace() {
  const CCreature* mover = routeMover.Get();
  if (!mover) return false;
  CAICell place;
  int width = 0;
  // Passes half the spacing to the search and rejects a place wider than the spacing; a spacing of
  // 75 gives 37 and a width limit of 75.
  if (!ChooseNarrowestPlace(routeSearch, *mover, routeStart, spacing / 2, place, width) || width > spacing)
    return false;
  if (RejectPlace(place.x, place.y, place.z, spacing)) return false;
  working = CAISpellCandidate{};
  working.targetX = place.x;
  working.targetY = place.y;
  working.targetLevel = place.z;
  const CMapCell& cell = g_map.CellAt(place.x, place.y, place.z);
  // A creature standing on the chosen cell becomes the spell's target; otherwise the target stays
  // unset from the reset above.
  if (cell.occupant != kNoLink)
    if (const CCreature* standing = g_creatureArray.InUse(cell.occupant)) working.target.Set(standing);
  // Restarts the cast-cell search with a fresh allowance for the kCastCell stage.
  search.Restart();
  allowance = kAllowance;
  return true;
}

void CAIRouteSpellDecision::WeighClosingAgainst(CAIGroupNode* casterGroup, CAIGroupNode* group, CAIGroupNode* enemies,
                                                float& weight, float& certainty) {
  // Both term sets add into the same weight and certainty.
  EvaluateMeasures(casterGroup, group, weight, certainty, kAgainstGroup);
  EvaluateMeasures(casterGroup, enemies, weight, certainty, kAgainstEnemies);
}

bool CAIRouteSpellDecision::Evaluate(float* score, CAIBudget& budget, int tick) {
  while (ready) {
    CCreature* caster = Caster();
    // Running out of time or losing the caster ends this call but leaves ready set.
    if (tick > evaluationEndTick || !caster) return false;
    switch (stage) {
      case kNextGroup:
        if (nextCandidate >= candidates.size()) {
          ready = 0;
          return false;
        }
        current = candidates[nextCandidate++];
        // When StartRoute fails the stage stays kNextGroup and the loop moves to the next
        // candidate.
        if (StartRoute(current)) stage = kRoute;
        break;
      case kRoute: {
        const CCreature* mover = routeMover.Get();
        if (!mover) {
          stage = kNextGroup;
          break;
        }
        // A route across the map takes many slices: each call grants one allowance.
        routeAllowance = kAllowance;
        SearchCellRoute(routeSearch, *mover, routeStart.x, routeStart.y, routeStart.z, caster->cellX, caster->cellY,
                        caster->level, budget, routeAllowance);
        if (routeSearch.restart == 0) return false;  // cut off: it goes on next call
        // A bestGoal of -1 means no route was found; then, as when no place suits, the loop goes
        // on to the next group.
        stage = routeSearch.bestGoal != -1 && ChoosePlace() ? kCastCell : kNextGroup;
        break;
      }
      case kCastCell: {
        const CastCellSearch outcome = SearchCastCell(*caster, budget);
        // A cut-off search keeps the stage at kCastCell, so the next call resumes it.
        if (outcome == CastCellSearch::kCutOff) return false;
        stage = kNextGroup;
        if (outcome == CastCellSearch::kNone) break;
        float weight = 0.0f, certainty = 0.0f;
        WeighClosingAgainst(casterNode, current, hostileGroup, weight, certainty);
        ApplySpellTail(weight, certainty);
        *score = certainty;
        return true;
      }
    }
  }
  return false;
}

bool CAIRouteSpellDecision::Step(CAIPlayerMemory*, int, CAIBudget&) {
  CCreature* caster = Caster();
  if (!caster) return false;
  // Each of these cases returns true without casting.
  if (!OnCastCell(*caster) || castDone || caster->GetManaWaitTime(kSpell, 1) != 0) return true;
  // Short of mana, a pending mana item is used and the cast goes ahead at once.
  if ((caster->mana >> 8) < g_spellDefs[kSpell].ManaCost) ProcessItemEvent(*caster);
  int x = 0, y = 0, z = 0;
  // An outside cell counts as nobody standing there, so the cast aims at the cell.
  const CMapCell* cell = g_map.CellIfInside(best.targetX, best.targetY, best.targetLevel);
  CCreature* standing = cell && cell->occupant != kNoLink ? g_creatureArray.InUse(cell->occupant) : nullptr;
  if (standing) {
    if (CastCheckAtCreature(*caster, kSpell, caster->cellX, caster->cellY, caster->level, standing) != 0) return true;
    CreatureAimPoint(*standing, x, y, z);
  } else {
    if (CastCheckAtCell(*caster, kSpell, caster->cellX, caster->cellY, caster->level, best.targetX, best.targetY,
                        best.targetLevel) != 0)
      return true;
    CellAimPoint(best.targetX, best.targetY, best.targetLevel, x, y, z);
  }
  // A target index of -1 marks a cast at a cell rather than at a creature.
  Cast(*caster, standing ? standing->index : -1, x, y, z);
  FinishCast(*caster);
  return true;
}
