// One frame of a controller: its memory of enemies, the side controller's danger and
// strength sweeps, the frozen world, the evaluation of waiting groups and the stepping of the
// decisions in force. Every piece resumes where the budget stopped it.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "ai/AIBudget.h"
#include "ai/AIController.h"
#include "ai/AIDecision.h"
#include "ai/AIUtilities.h"
#include "map/MapUnits.h"
#include "map/PathNetwork.h"

namespace {

// Work per call of UpdateMemory's second pass (steps) and of each side sweep (slots or enemies).
constexpr int kMemoryStepsPerCall = 8;
constexpr int kSweepItemsPerCall = 4;
constexpr float kMemoryBoundFactor = 0.00019290124f;  // about 1/5184

CCreature* Slot(int slot) { return g_creatureArray.At(slot); }

template <class Visit>
void ForEachSlot(Visit&& visit) {
  const int slots = std::min(g_creatureArray.Capacity(), kAISlots);
  for (int s = 0; s < slots; ++s) visit(s, *Slot(s));
}

bool SideTakesPart(int army) {
  const CArmy* record = g_armyTable.GetArmy(army);
  return record && record->inUse && !record->human && g_armyTable.GetWizard(army);
}

}  // namespace

// The budget is split, the first half for evaluating groups and the rest for stepping decisions;
// an odd budget of 7 gives 3 and 4. A new cycle evaluates in the live world. An evaluation cut off
// last frame resumes in the frozen world it began with, which is swapped out before decisions
// step, so they step in the live world. While winding down, no group is evaluated.
void CAIController::Update(int budget) {
  ++tick;
  UpdateMemory(1);
  if (mode == kSideMode) {
    SweepDanger();
    SweepStrength();
  }
  CAIBudget work;
  work.Start(budget / 2);
  g_aiMinGroupLevel = 2;
  if (queueStage == 0) {
    BeginCycle(false);
    liveView = 1;
  } else {
    SwapSnapshot();  // the frozen world of the interrupted evaluation comes back
    liveView = 0;
  }
  const int evaluationSteps = work.steps;
  if (windDown) {
    ReviewActiveDecisions();
  } else {
    // pendingGroups is a copy of groups, so each group gets one evaluation per refill; the copy is
    // taken anew only when it is empty or a refill is due.
    if (refillPending || pendingGroups.empty()) pendingGroups = groups;
    RunGroupLoop(work);
  }
  evaluationStepsSpent += evaluationSteps - work.steps;
  work.Start(budget - budget / 2);
  if (!liveView) {
    SwapSnapshot();
    liveView = 1;
  }
  g_aiMinGroupLevel = kGroupLevelActive;
  if (refillPending || schedule.empty()) schedule = active;
  StepSchedule(work);
  PruneEmptyGroups();
  refillPending = 0;
}

// Returns false once the budget is used up; the group then stays current, and the next
// RunGroupLoop call resumes it.
bool CAIController::EvaluateQueued(CAIGroupNode* group, CAIBudget& budget) {
  currentGroup = group;
  EvaluateGroup(group, budget);
  return budget.Remaining() >= 1;
}

// Runs the side queue, then the unit queue, then the pending groups, taking each from the back.
// queueStage records where a group was cut off, so the next call returns straight to it instead of
// starting an earlier queue. Finishing a group erases every copy of it from its container. A group
// finished in the frozen world starts a new cycle, which swaps the live world back and takes a
// fresh snapshot.
void CAIController::RunGroupLoop(CAIBudget& budget) {
  auto finishGroup = [this](auto& container) {
    container.erase(std::remove(container.begin(), container.end(), currentGroup), container.end());
    queueStage = 0;
    currentGroup = nullptr;
    if (!liveView) {
      BeginCycle(true);
      liveView = 1;
    }
  };
  while (!sideQueue.empty() || !unitQueue.empty() || !pendingGroups.empty()) {
    if (queueStage != 2 && queueStage != 3) {
      while (!sideQueue.empty()) {
        queueStage = 1;
        if (!EvaluateQueued(queueStage == 1 && currentGroup ? currentGroup : sideQueue.back(), budget)) return;
        finishGroup(sideQueue);
      }
    }
    if (queueStage != 3) {
      while (!unitQueue.empty()) {
        queueStage = 2;
        if (!EvaluateQueued(currentGroup ? currentGroup : unitQueue.back(), budget)) return;
        finishGroup(unitQueue);
      }
    }
    if (!pendingGroups.empty()) {
      queueStage = 3;
      if (!EvaluateQueued(currentGroup ? currentGroup : pendingGroups.back(), budget)) return;
      finishGroup(pendingGroups);
    }
  }
}

// Pops decisions in id order from the copy of active, so a stepping cut short resumes where it
// stopped. A decision past its end tick, finished, without a group or without a live member leaves
// this round unstepped; Step returning false marks it finished.
void CAIController::StepSchedule(CAIBudget& budget) {
  while (!schedule.empty() && budget.Remaining() >= 1) {
    const auto first = schedule.begin();
    CAIDecision* decision = first->second;
    schedule.erase(first);
    if (tick < decision->endTick && !decision->finished && decision->group && GroupHasLiveMember(decision->group))
      if (!decision->Step(players, tick, budget)) decision->finished = 1;
  }
}

void CAIController::BeginCycle(bool swap) {
  // The cycle's upkeep judges the live world: in the frozen one a creature that entered the
  // battle since it was taken stands nowhere, and pruning would cut its leaf for good, so the
  // army's new creatures would never act together.
  if (swap) SwapSnapshot();
  ReviewActiveDecisions();
  for (CAIGroupNode* node : groups) {
    if (!node->creature) continue;
    // New leaves become active, and leaves at level 2 are marked dropped.
    if (node->level == kGroupLevelNew)
      node->level = kGroupLevelActive;
    else if (node->level == 2)
      node->level = kGroupLevelDropped;
  }
  PruneEmptyGroups();
  TakeSnapshot();
  UpdateMemory(2);
}

// --- the frozen world ---------------------------------------------------------------------

namespace {

void Capture(const CCreature& c, CAICreatureSnapshot& s) {
  s.inUse = c.inUse;
  s.cellX = c.cellX;
  s.cellY = c.cellY;
  s.level = c.level;
  s.typeNumber = c.typeNumber;
  s.type = c.type;
  s.health = c.health;
  s.army = c.army;
  s.order = c.order;
  s.animState = c.animState;
  s.behaviourSubState = c.behaviourSubState;
  s.stepIndex = c.route.stepIndex;
  s.stepCount = c.route.stepCount;
  std::copy(std::begin(c.route.steps), std::end(c.route.steps), std::begin(s.steps));
  s.nodePosition = c.nodeRoute.position;
}

void Exchange(CCreature& c, CAICreatureSnapshot& s) {
  std::swap(s.inUse, c.inUse);
  std::swap(s.cellX, c.cellX);
  std::swap(s.cellY, c.cellY);
  std::swap(s.level, c.level);
  std::swap(s.typeNumber, c.typeNumber);
  std::swap(s.type, c.type);
  std::swap(s.health, c.health);
  std::swap(s.army, c.army);
  std::swap(s.order, c.order);
  std::swap(s.animState, c.animState);
  std::swap(s.behaviourSubState, c.behaviourSubState);
  // Each world keeps its whole route: since the snapshot the creature may have planned anew,
  // walked on, or been followed in its slot by another.
  std::swap_ranges(std::begin(c.route.steps), std::end(c.route.steps), std::begin(s.steps));
  std::swap(s.stepIndex, c.route.stepIndex);
  std::swap(s.stepCount, c.route.stepCount);
  std::swap(s.nodePosition, c.nodeRoute.position);
}

// A dead creature that is no longer dying holds no cells.
bool HoldsCells(const CCreature& c) {
  return c.inUse && c.type && !(c.order == ORDER_DEAD && c.animState != ANIM_DYING);
}

}  // namespace

void CAIController::TakeSnapshot() {
  ForEachSlot([this](int s, CCreature& c) { Capture(c, snapshot[s]); });
}

// The cells are marked as the world in place has its creatures: the frozen world's marks
// must not outlive it, and the live marks must come back exactly. Every creature leaves its
// cells before any is put back, or creatures that traded places since the snapshot would
// clear each other's marks. A creature in mid-step has already given up the cell it leaves
// and holds the one it enters: that mark stays while the frozen world is in (the cell is
// taken), and the cell it leaves is never marked for it again.
void CAIController::SwapSnapshot() {
  const bool onMap = g_map.HasCells();
  const bool toFrozen = !frozenWorldIn;
  if (onMap) ForEachSlot([this, toFrozen](int s, CCreature& c) { LeaveCells(s, c, toFrozen); });
  ForEachSlot([this](int s, CCreature& c) { Exchange(c, snapshot[s]); });
  frozenWorldIn = toFrozen;
  if (onMap) ForEachSlot([this, toFrozen](int s, CCreature& c) { TakeCells(s, c, toFrozen); });
}

// Going to the frozen world, a live creature gives up its cells unless it is in mid-step. Going
// back, only cells TakeCells marked for the frozen world are cleared. Either way the slot's frozen
// mark is reset.
void CAIController::LeaveCells(int slot, CCreature& c, bool toFrozen) {
  if (toFrozen) {
    if (HoldsCells(c) && !c.midStep) c.UnmarkCells(c.cellX, c.cellY, c.level);
  } else if (frozenMarks[slot]) {
    c.UnmarkCells(c.cellX, c.cellY, c.level);
  }
  frozenMarks[slot] = 0;
}

// In the frozen world a creature marks its snapshot cell and the slot is noted in frozenMarks.
// Back in the live world it marks the cell StepDestination gives.
void CAIController::TakeCells(int slot, CCreature& c, bool toFrozen) {
  if (!HoldsCells(c)) return;
  if (toFrozen) {
    c.MarkCells(c.cellX, c.cellY, c.level);
    frozenMarks[slot] = 1;
    return;
  }
  int x, y, level;
  c.StepDestination(x, y, level);
  c.MarkCells(x, y, level);
}

// Squared wrapped distance between the groups' first members, 0 when either group has none; dx 3,
// dy 4, dz 0 gives 25. The sum is capped at INT32_MAX.
int CAIController::SnapshotDistanceSq(CAIGroupNode* a, CAIGroupNode* b) {
  const CCreature* first = FirstMember(a);
  const CCreature* second = FirstMember(b);
  if (!first || !second) return 0;
  const int64_t dx = WrapDeltaX(first->cellX, second->cellX);
  const int64_t dy = WrapDeltaY(first->cellY, second->cellY);
  const int64_t dz = second->level - first->level;
  return static_cast<int>(std::min<int64_t>(dx * dx + dy * dy + dz * dz, INT32_MAX));
}

// --- the memory of enemies ----------------------------------------------------------------

void CAIController::UpdateMemory(int pass) {
  // Every call first frees each side's groups. Pass 1 runs every Update: an enemy last seen at or
  // after the start of the previous full round counts as current at this tick. BeginCycle runs
  // pass 2, which advances the resumable sweep by up to eight steps. Each step moves to the next
  // side, matches one remembered enemy, or adds a side's new sightings and ends that side.
  for (CAIPlayerMemory& player : players) player.FreeGroups();
  if (pass == 1) {
    for (CAIPlayerMemory& player : players)
      for (auto& [key, enemy] : player.enemies)
        if (enemy.lastSeenTick >= prevSweepTick) enemy.currentTick = tick;
    return;
  }
  if (restartMemorySweep) {
    restartMemorySweep = 0;
    memoryPlayer = -1;
    memoryPlayerDone = 1;
  }
  for (int step = 0; step < kMemoryStepsPerCall; ++step) {
    if (memoryPlayer < 0 || memoryPlayerDone) {
      if (!MoveToNextMemoryPlayer()) return;
    } else if (memoryEntry != players[memoryPlayer].enemies.end()) {
      StepOneMemoryEntry();
    } else {
      RememberNewEnemies();
      memoryPlayerDone = 1;
    }
  }
}

bool CAIController::MoveToNextMemoryPlayer() {
  for (int moves = 0; moves < kArmyCount; ++moves) {
    // Wrapping back to the first side ends a full round, and both sweep ticks move on.
    if (++memoryPlayer > kArmyCount - 1) {
      memoryPlayer = 0;
      prevSweepTick = sweepTick;
      sweepTick = tick;
    }
    const CArmy* army = g_armyTable.GetArmy(memoryPlayer);
    if (!army || !army->inUse) continue;
    memoryEntry = players[memoryPlayer].enemies.begin();
    memoryPlayerDone = 0;
    std::fill(std::begin(matched), std::end(matched), 0);
    return true;
  }
  memoryPlayerDone = 1;
  return false;
}

void CAIController::StepOneMemoryEntry() {
  CAIEnemyMap& enemies = players[memoryPlayer].enemies;
  CAIRememberedEnemy& enemy = memoryEntry->second;
  const CCreature& copy = enemy.copy;
  const int64_t elapsed = static_cast<int64_t>(tick) - enemy.lastSeenTick;
  const int speed = copy.type ? copy.type->maxSpeed : 0;
  // How far the enemy could have moved since it was last seen sets the match bound. For 10 ticks
  // at speed 8, reach is 240 and the bound is 240² × kMemoryBoundFactor, about 11. A speed of 0
  // matches only the same point, and a huge bound saturates instead of overflowing the cast.
  const float reach = static_cast<float>(elapsed) * static_cast<float>(speed) * 3.0f;
  const float boundF = reach * reach * kMemoryBoundFactor;
  const int64_t bound = boundF >= 9.0e18f ? INT64_MAX : static_cast<int64_t>(boundF);
  int found = -1;
  int64_t best = 0;
  // Picks the nearest unmatched living creature this side has sighted, of the copy's army and
  // type, within the bound; on equal distances the lower slot wins.
  ForEachSlot([&](int s, CCreature& c) {
    if (!c.inUse || !c.IsAlive() || matched[s] || !c.sightingCounters[memoryPlayer]) return;
    if (c.army != copy.army || c.typeNumber != copy.typeNumber) return;
    const int64_t distance = WrappedDistanceSqUnits(c.unitX, c.unitY, c.unitZ, copy.unitX, copy.unitY, copy.unitZ);
    if (distance > bound || (found >= 0 && distance >= best)) return;
    found = s;
    best = distance;
  });
  if (found >= 0) {
    enemy.lastSeenTick = tick;
    enemy.copy = *Slot(found);
    // A matched creature can refresh no other entry and is not added again as a new enemy.
    matched[found] = 1;
  }
  // An entry unseen for kForgetTicks or more is erased, and the walk continues from erase's
  // result.
  if (static_cast<int64_t>(tick) - enemy.lastSeenTick >= kForgetTicks)
    memoryEntry = enemies.erase(memoryEntry);
  else
    ++memoryEntry;
}

void CAIController::RememberNewEnemies() {
  const CArmy& army = g_armyTable.armies[memoryPlayer];
  CAIEnemyMap& enemies = players[memoryPlayer].enemies;
  ForEachSlot([&](int s, CCreature& c) {
    if (!c.inUse || !c.IsAlive() || matched[s] || !c.sightingCounters[memoryPlayer]) return;
    if (c.army == memoryPlayer || army.IsAlliedWith(c.army)) return;
    // Keys come from a per-side counter that only grows, so no key is reused and new enemies sort
    // after older ones.
    CAIRememberedEnemy& enemy = enemies[newEnemyCount[memoryPlayer]++];
    enemy.lastSeenTick = enemy.currentTick = tick;
    enemy.copy = c;
  });
}

// --- the side controller's sweeps -----------------------------------------------------------

void CAIController::SweepStrength() {
  if (restartStrengthSweep) {
    restartStrengthSweep = 0;
    strengthPlayer = -1;
    strengthSum = 0;
    strengthIndex = kAISlots;  // move to the first side at once
  }
  int items = 0;
  while (items < kSweepItemsPerCall) {
    // Each side's slots are walked four per call. Once the index passes the last slot, the sum
    // goes to the previous side's wizard and the next side taking part is chosen.
    if (strengthPlayer < 0 || strengthIndex >= kAISlots) {
      if (strengthPlayer >= 0) {
        if (CCreature* wizard = g_armyTable.GetWizard(strengthPlayer)) wizard->aiSideStrength = strengthSum;
        strengthSum = 0;
      }
      bool moved = false;
      for (int moves = 0; moves < kArmyCount && !moved; ++moves) {
        strengthPlayer = (strengthPlayer + 1) % kArmyCount;
        moved = SideTakesPart(strengthPlayer);
      }
      strengthIndex = 0;
      if (!moved) return;
      continue;
    }
    CCreature* c = Slot(strengthIndex++);
    ++items;
    strengthCursor = c;
    if (!c || !c->inUse || !c->IsAlive() || c->army != strengthPlayer || c->nodeRoute.NearestNode() < 0) continue;
    c->aiStrength = c->MeasureToWizard(c->nodeRoute.NearestNode());
    // Strengths add up clamped to 0..INT32_MAX.
    strengthSum =
        static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(strengthSum) + c->aiStrength, 0, INT32_MAX));
  }
}

void CAIController::SweepDanger() {
  if (restartDangerSweep) {
    restartDangerSweep = 0;
    dangerPlayer = -1;
    threatSum = 0;
    g_pathNetwork.ClearNodeCounters();
  }
  // One side's sweep spans several calls; dangerWizard stays set until all of that side's enemies
  // are marked.
  if (dangerPlayer < 0 || dangerWizard == nullptr) {
    bool moved = false;
    for (int moves = 0; moves < kArmyCount && !moved; ++moves) {
      if (++dangerPlayer > kArmyCount - 1) {
        dangerPlayer = 0;
        // Static danger is marked once per round, when the sides wrap to the first.
        MarkStaticDanger();
      }
      moved = SideTakesPart(dangerPlayer);
    }
    if (!moved) {
      dangerPlayer = -1;
      return;
    }
    dangerWizard = g_armyTable.GetWizard(dangerPlayer);
    dangerKey = INT32_MIN;
    threatSum = 0;
  }
  CAIEnemyMap& enemies = players[dangerPlayer].enemies;
  auto entry = enemies.lower_bound(dangerKey);
  // Marks up to four enemies with a path node per call; enemies without a node are passed over
  // uncounted.
  for (int handled = 0; handled < kSweepItemsPerCall && entry != enemies.end(); ++entry) {
    const CCreature& copy = entry->second.copy;
    if (!g_pathNetwork.GetNode(copy.nodeRoute.NearestNode())) continue;
    ++handled;
    MarkEnemyDanger(copy, static_cast<int64_t>(tick) - entry->second.lastSeenTick);
  }
  if (entry != enemies.end()) {
    // Resuming by key through lower_bound still works if entries were erased in between.
    dangerKey = entry->first;
    return;
  }
  // The side's sweep ends: its effect danger is added, its marks are stored, the threat total goes
  // to its wizard, and marks and counters are cleared for the next side.
  MarkEffectDanger(dangerPlayer);
  g_pathNetwork.StoreMarks(dangerPlayer);
  dangerWizard->aiThreat = threatSum;
  g_pathNetwork.ClearVisitMarks();
  g_pathNetwork.ClearNodeCounters();
  threatSum = 0;
  dangerWizard = nullptr;
}
