#include "ai/AIScriptMoveDecision.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ai/AIBudget.h"
#include "ai/AIGroupNode.h"
#include "ai/AIScriptSpellDecision.h"
#include "ai/AIUtilities.h"
#include "creatures/Artifact.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureRoutes.h"
#include "creatures/CreatureType.h"
#include "creatures/Mapelem.h"
#include "magic/Effect.h"
#include "magic/EffectManager.h"
#include "magic/EffectParams.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/PathNetwork.h"

namespace {

// The effect that carries an item from one creature to another.
constexpr int kItemCarryEffect = 39;
constexpr int kGroupLevelAll = 0;

bool FightsOrIsAttacked(const CCreature& creature) { return creature.IsInCombat() || creature.combat.attacker != 0; }

bool IsWalking(const CCreature& creature) {
  return creature.order == ORDER_WALK_TO_POS || creature.animState == ANIM_WALK;
}

bool WithinCells(const CCreature& creature, int x, int y, int level, int cells) {
  return WrappedDistanceSq(creature.cellX, creature.cellY, creature.level, x, y, level) <=
         static_cast<uint32_t>(cells * cells);
}

// The cell beside another creature on the mover's side of it, wrapped into the map.
void CellBeside(const CCreature& other, const CCreature& mover, int& x, int& y, int& level) {
  x = CWrapCoord::WrapX(other.cellX >= mover.cellX ? other.cellX - 1 : other.cellX + 1);
  y = CWrapCoord::WrapY(other.cellY >= mover.cellY ? other.cellY - 1 : other.cellY + 1);
  level = other.level;
}

}  // namespace

DEFINE_HOOK_SLOT(IAIScriptMoves, g_aiScriptMoves, NeutralAIScriptMoves);

void CAIScriptMoveDecision::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int) {
  group = node;
  ready = restart = searching = 0;
  current.Clear();
  if (g_scriptedAIDisabled || !node || node->kind != 0 || node->parent) return;
  bool hasActor = false;
  {
    GroupLevelScope all(kGroupLevelAll);
    const int cursor = GroupFirstMember(node);
    while (CCreature* member = GroupNextMember(node, cursor))
      if (!hasActor && g_aiScriptMoves->IsActor(*member)) hasActor = true;
  }
  if (!hasActor) return;
  ready = restart = 1;
  walkCursor = GroupFirstMember(node);
}

CCreature* CAIScriptMoveDecision::NextActor() {
  if (walkCursor < 0) return nullptr;
  CCreature* member = GroupNextMember(group, walkCursor);
  if (!member) walkCursor = -1;
  return member;
}

bool CAIScriptMoveDecision::Evaluate(float* score, CAIBudget& budget, int) {
  if (!ready || g_scriptedAIDisabled) return false;
  if (restart) {
    restart = searching = 0;
    current.Set(NextActor());
    nextEvent = 0;
    allowance = kSearchAllowance;
  }
  while (current.IsSet()) {
    CCreature* creature = current.GetAlive();
    if (creature && g_aiScriptMoves->IsActor(*creature)) {
      const int count = g_aiScriptMoves->EventCount();
      while (nextEvent < count) {
        if (!searching) {
          working = Candidate{};
          if (!g_aiScriptMoves->OfferedMove(nextEvent, *creature, working.event) ||
              (working.event.unengagedOnly && FightsOrIsAttacked(*creature)) || !FindPlace(*creature, working)) {
            ++nextEvent;
            continue;
          }
          working.creature.Set(creature);
          searching = 1;
          route.NewSearch();
        }
        const int found = SearchRoute(*creature, budget);
        if (found < 0) return false;
        searching = 0;
        allowance = kSearchAllowance;
        ++nextEvent;
        if (found == 1) {
          *score = working.event.value > -1.0f ? std::min(working.event.value, 1.0f) : 0.0f;
          return true;
        }
      }
    }
    current.Set(NextActor());
    nextEvent = 0;
    searching = 0;
  }
  ready = 0;
  return false;
}

bool CAIScriptMoveDecision::FindPlace(const CCreature& creature, Candidate& candidate) const {
  const CAIScriptMoveEvent& event = candidate.event;
  int x = event.placeX, y = event.placeY, level = event.placeLevel;
  switch (event.placeKind) {
    case kAIPlaceBesideActor: {
      const CCreature* actor = g_creatureArray.InUse(event.actor);
      if (!actor || !actor->IsAlive() || actor == &creature) return false;
      candidate.actor.Set(actor);
      CellBeside(*actor, creature, x, y, level);
      break;
    }
    case kAIPlaceArea:
    case kAIPlaceObject:
    case kAIPlaceEffect:
      x = CWrapCoord::WrapX(x);
      y = CWrapCoord::WrapY(y);
      break;
    default:
      return false;
  }
  if (!g_map.FindFreePositionNear(creature.index, creature.MakeMoveQuery(), x, y, level)) return false;
  candidate.x = x;
  candidate.y = y;
  candidate.level = level;
  return true;
}

int CAIScriptMoveDecision::SearchRoute(const CCreature& creature, CAIBudget& budget) {
  if (route.NewSearchPending()) {
    startNode = creature.nodeRoute.goal[5] >= 0 ? creature.nodeRoute.goal[5]
                                                : EntryNode(creature, creature.cellX, creature.cellY, creature.level);
    goalNode = EntryNode(creature, working.x, working.y, working.level);
  }
  int32_t expansions = TakeRouteExpansions(budget, allowance);
  const bool reached = route.Search(creature.index, startNode, goalNode, false, expansions);
  RefundRouteExpansions(budget, allowance, expansions);
  if (!reached && budget.Remaining() < 1 && !route.NewSearchPending()) return -1;
  if (!reached) return 0;
  const int speed = creature.type ? std::max(creature.type->maxSpeed, 1) : 1;
  working.travel = TravelTime(std::max(route.RouteLength(), 0), speed) + kArrivalTicks;
  return 1;
}

// An event that asks for a safe route (its SafeRoute key) marks its actor as the cautious
// engagements mark their creatures, as it sends it: the walk's routes over the path nodes then
// weigh the danger of every node (a halt for the event's wait would have ended the mark).
void CAIScriptMoveDecision::WalkToPlace(CCreature& creature) const {
  if (best.event.safeRoute) creature.orderState.dangerRoute = 1;
  creature.WalkTo(best.x, best.y, best.level);
}

int CAIScriptMoveDecision::Execute() {
  countdown = 0;
  CCreature* creature = best.creature.GetAlive();
  if (!creature) return 1;
  const CAIScriptMoveEvent& event = best.event;
  // A creature under a forced destination (another walk of the computer player, its route not
  // planned yet) takes the place as that destination by the walk ordered here or after the
  // wait: its route-wait flag stays with the new walk until the route is planned.
  if (event.wait <= 0) WalkToPlace(*creature);
  g_aiScriptMoves->Start(event.record);
  int64_t delay = event.duration > 0 ? event.duration : (event.spell >= 0 ? kSpellStay : 0);
  if (event.wait > 0) {
    countdown = -event.wait;
    creature->HaltInPlace(0);
    delay += event.wait;
  }
  delay += int64_t{best.travel} + WalkingDelayTerm(*creature) + kExtraDelay;
  return static_cast<int>(std::clamp<int64_t>(delay, 1, INT_MAX));
}

bool CAIScriptMoveDecision::Step(CAIPlayerMemory*, int tick, CAIBudget&) {
  CCreature* creature = best.creature.GetAlive();
  if (!creature) return false;  // the actor is gone: nothing left to carry out
  const int record = best.event.record;
  if (countdown < 0) {
    if (++countdown == 0) WalkToPlace(*creature);
  } else if (countdown > 0) {
    if (--countdown <= 1) {
      if (g_aiScriptMoves->State(record) == kAIEventRunning) g_aiScriptMoves->Rearm(record);
      return false;
    }
  } else if (KeepWalking(*creature, tick)) {
    OnArrival(*creature);
  }
  const int state = g_aiScriptMoves->State(record);
  if (best.event.unengagedOnly && FightsOrIsAttacked(*creature)) {
    if (state != kAIEventFinished) g_aiScriptMoves->Restore(record);
    return false;
  }
  if (state == kAIEventFinished) return false;
  if (tick % kRecheckTicks == 0) GatherFollowers(*creature);
  return true;
}

bool CAIScriptMoveDecision::KeepWalking(CCreature& creature, int tick) {
  if (creature.cellX == best.x && creature.cellY == best.y && creature.level == best.level && !IsWalking(creature))
    return true;
  if (tick % kRecheckTicks != 0) return false;
  if (best.event.placeKind == kAIPlaceBesideActor) {
    const CCreature* actor = best.actor.GetAlive();
    if (!actor) return false;
    if (WithinCells(creature, actor->cellX, actor->cellY, actor->level, kActorReach)) {
      creature.HaltInPlace(0);
      return true;
    }
    if (!WithinCells(*actor, best.x, best.y, best.level, kActorReach)) {
      CellBeside(*actor, creature, best.x, best.y, best.level);
      WalkToPlace(creature);
    }
    return false;
  }
  const CCreatureOrderState& walk = creature.orderState;
  const bool walksThere = walk.goalX == best.x && walk.goalY == best.y && walk.goalLevel == best.level;
  // A wizard whose side has chosen something else for it is left to that, unless the side
  // only holds its mana.
  const int sideType = DecisionType(GetGroupDecision(creature, 1));
  const bool sideAllows = !creature.IsWizard() || sideType < 0 || sideType == kAIManaReserveDecisionType;
  if (!walksThere && sideAllows && !UnderForcedDestination(creature)) WalkToPlace(creature);
  return false;
}

void CAIScriptMoveDecision::OnArrival(CCreature& creature) {
  const int record = best.event.record;
  const int state = g_aiScriptMoves->State(record);
  if (state != kAIEventFinished && (best.event.drop || best.event.give)) HandOnItem(creature);
  // The stay at the place: the event's duration, or, as the delay Execute gave the decision
  // counts on, the stay a cast is given when the event names a spell and no duration.
  if (best.event.duration > 0)
    countdown = best.event.duration + 1;
  else
    countdown = best.event.spell >= 0 ? kSpellStay : 1;
  if (best.event.spell < 0 && g_aiScriptMoves->State(record) == kAIEventRunning) g_aiScriptMoves->Rearm(record);
}

void CAIScriptMoveDecision::HandOnItem(CCreature& creature) {
  for (int i = 0; i < kCreatureEvents; ++i) {
    const CCreatureEvent* entry = creature.GetEvent(i);
    if (!entry || !entry->active || entry->kind != best.event.itemKind) continue;
    const CCreature* receiver = best.actor.GetAlive();
    if (!best.event.give) {
      DropCarriedItem(creature, i, entry->kind, creature.IsLocalPlayers() ? i : -1);
    } else if (best.event.placeKind == kAIPlaceBesideActor && receiver) {
      // Without an effect to carry it (every record in use, or a kind that no world object
      // type has) the item is not handed on: it stays carried.
      if (CEffect* effect = g_effectManager.AllocateEffect()) {
        CEffectParams block;
        const int sx = creature.cellX * kUnitsPerTile + kUnitsPerTile / 2;
        const int sy = creature.cellY * kUnitsPerTile + kUnitsPerTile / 2;
        const int sz = creature.level * kUnitsPerLevel;
        block.SetPoint(effect_word::kSourceX, sx, sy, sz);
        block.SetPoint(effect_word::kTargetX, sx, sy, -1);
        block[effect_word::kCreature] = creature.index;
        block[effect_word::kTarget] = receiver->index;
        block[effect_word::kSpell] = entry->kind;
        block[effect_word::kSpeed] = -1;
        block[effect_word::kMode] = 1;
        block[effect_word::kValue] = -1;
        block[effect_word::kKindMode] = 4;
        block[13] = entry->value1;
        block[14] = entry->value2;
        block[15] = entry->value3;
        block[16] = entry->remaining;
        effect->Activate(kItemCarryEffect, block);
        if (effect->active) creature.RemoveEvent(i);
      }
    }
    return;
  }
}

void CAIScriptMoveDecision::GatherFollowers(const CCreature& actor) {
  const int cursor = GroupFirstMember(group);
  while (CCreature* member = GroupNextMember(group, cursor)) {
    if (member == &actor || UnderForcedDestination(*member) || (!member->IsWizard() && member->IsInCombat())) continue;
    if (WithinCells(*member, actor.cellX, actor.cellY, actor.level, kFollowerReach)) continue;
    member->WalkTo(actor.cellX, actor.cellY, actor.level);
  }
}

void CAIScriptMoveDecision::OnExpire() {
  const int record = best.event.record;
  if (record >= 0 && g_aiScriptMoves->State(record) != kAIEventFinished) g_aiScriptMoves->Restore(record);
}
