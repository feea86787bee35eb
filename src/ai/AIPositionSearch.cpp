/*
 * Finds cells with a best-first search that can stop when its step budget runs out and go on at
 * the next call. Two searches use it: one looks for a cell from which the caster may cast the
 * spell at a creature or at a cell, the other routes to one goal cell. Begin seeds the open and
 * closed records from the start, and BestFirstSearchStep expands open entries through a successor
 * generator and Relax. After every call RebuildPath turns the cheapest goal found so far into a
 * path. The goal tests read file-level globals that each entry point sets before it searches.
 */
#include "ai/AIPositionSearch.h"

#include "ai/AIBudget.h"
#include "ai/AIDecision.h"
#include "ai/AIUtilities.h"
#include "creatures/Mapelem.h"
#include "map/CellRouteSearch.h"
#include "map/Map.h"

namespace {

// What the goal tests read; valid during one search call only.
struct SearchContext {
  CCreature* caster = nullptr;
  int spell = 0;
  CCreature* target = nullptr;
  int targetX = 0, targetY = 0, targetLevel = 0;
};
// Set whole by each entry point on every call, a resumed search included, so the goal tests see
// the current caster and spell.
SearchContext g_searchContext;

// The map's cell successors for the caster.
class MapCellSuccessors : public IAICellSuccessors {
 public:
  explicit MapCellSuccessors(const CRouteMover& mover) : mover_(mover) {}
  void Successors(int cell, const CSearchStep& move, std::vector<CSuccessor>& out, int32_t& counter) override {
    CBestFirstSearch::Closed data;
    data.step = move;
    CellSuccessors(cell, data, mover_, out, counter);
  }

 private:
  const CRouteMover& mover_;
};

// Walks the from links back from the cheapest goal, so the path holds the goal first and the start
// last; with bestGoal -1 it stays empty, and a missing record ends it early.
void RebuildPath(CAIPositionSearch& search, int start) {
  search.path.clear();
  for (int cell = search.bestGoal; cell != -1;) {
    const auto record = search.closed.find(cell);
    if (record == search.closed.end()) break;
    search.path.push_back({cell, record->second.move});
    if (cell == start) break;
    cell = record->second.from;
  }
  search.pathEnd = search.path.size();
  search.resultCost = search.bestCost;
}

void Begin(CAIPositionSearch& search, int start, AIGoalTest goal) {
  search.restart = 0;
  search.open.clear();
  search.closed.clear();
  search.open.emplace(0, start);
  CAIClosedCell& first = search.closed[start];
  first.cost = 0;
  // The start is tested at once, so a caster already able to cast gets a cost-0 result without any
  // expansion.
  if (goal(start, first.move)) {
    search.bestCost = 0;
    search.bestGoal = start;
  } else {
    search.bestCost = INT_MAX;
    search.bestGoal = -1;
  }
  search.cursor = search.open.begin();
}

// Takes the candidates in a random order, keeping each cell's cheapest arrival.
void Relax(CAIPositionSearch& search, int from, int fromCost, AIGoalTest goal) {
  while (!search.candidates.empty()) {
    const size_t pick = static_cast<size_t>(RandomBits31()) % search.candidates.size();
    const CSuccessor next = search.candidates[pick];
    search.candidates[pick] = search.candidates.back();
    search.candidates.pop_back();
    // Summed in 64 bits and held just below INT_MAX: fromCost INT_MAX - 5 with a step of 10
    // becomes INT_MAX - 1, still below the INT_MAX that marks no goal found.
    const int64_t wide = static_cast<int64_t>(fromCost) + next.cost;
    const int32_t cost = wide >= INT_MAX ? INT_MAX - 1 : static_cast<int32_t>(wide);
    CAIClosedCell& record = search.closed[next.node];
    // An equal cost keeps the first arrival, so the random order decides which of two equally
    // cheap predecessors a cell keeps.
    if (cost >= record.cost) continue;
    record.cost = cost;
    record.from = from;
    record.move = next.step;
    search.open.emplace(cost, next.node);
    // The goal test runs only for an arrival that would beat the best goal so far.
    if (cost < search.bestCost && goal(next.node, next.step)) {
      search.bestCost = cost;
      search.bestGoal = next.node;
    }
  }
}

}  // namespace

bool BestFirstSearchStep(CAIPositionSearch& search, int start, AIGoalTest goal, IAICellSuccessors& successors,
                         int32_t& counter) {
  // Begin runs only with restart set, so a search's first call needs restart nonzero.
  if (search.restart) Begin(search, start, goal);
  for (;;) {
    // Ends at the last open entry or at one no cheaper than the best goal; restart set makes the
    // next call begin afresh.
    if (search.cursor == search.open.end() || search.cursor->first >= search.bestCost) {
      search.restart = 1;
      break;
    }
    const int cell = search.cursor->second;
    const int cellCost = search.cursor->first;
    search.candidates.clear();
    successors.Successors(cell, search.closed[cell].move, search.candidates, counter);
    if (counter <= 0) break;  // this cell is expanded again on the next call
    Relax(search, cell, cellCost, goal);
    ++search.cursor;
  }
  RebuildPath(search, start);
  // True only when a goal was found and the budget lasted; an exhausted budget gives false with
  // restart left clear, the path rebuilt from the best goal so far.
  return search.bestGoal != -1 && counter > 0;
}

namespace {

// The successor generator keeps to the box around the start and its goal: the target's cell,
// so the search grows between the caster and what it casts at.
bool RunSearch(CAIDecision& decision, CCreature& caster, int x, int y, int level, CellPos target, AIGoalTest goal,
               CAIBudget& budget, int& allowance) {
  if (!g_map.cells || !g_map.IsInside(x, y, level)) return false;
  CRouteMover mover;
  mover.queryGiven = true;  // a zeroed footprint query, with the caster and the start named
  mover.query = CMoveQuery{0, 0, 0, 0, 0, 0, 0};
  mover.creature = caster.index;
  mover.start = {x, y, level};
  mover.goal = target;
  MapCellSuccessors successors(mover);
  CAISubBudget sub(budget, allowance, &allowance);
  return BestFirstSearchStep(decision.search, g_map.CellIndex(x, y, level), goal, successors, sub.budget.steps);
}

}  // namespace

bool SearchPositions(CAIDecision& decision, CCreature& caster, int spell, int x, int y, int level, CCreature* target,
                     CAIBudget& budget, int& allowance) {
  g_searchContext = {&caster, spell, target, 0, 0, 0};
  // Without a target creature the goal box shrinks to the start cell.
  const CellPos goal = target ? CellPos{target->cellX, target->cellY, target->level} : CellPos{x, y, level};
  return RunSearch(decision, caster, x, y, level, goal, PositionGoalTest, budget, allowance);
}

bool SearchPositionsForSpell(CAIDecision& decision, CCreature& caster, int spell, int x, int y, int level, int targetX,
                             int targetY, int targetLevel, CAIBudget& budget, int& allowance) {
  g_searchContext = {&caster, spell, nullptr, targetX, targetY, targetLevel};
  return RunSearch(decision, caster, x, y, level, {targetX, targetY, targetLevel}, SpellPositionGoalTest, budget,
                   allowance);
}

namespace {
int g_routeGoal = -1;  // the route search's goal cell, valid during one call
bool RouteGoalTest(int cell, const CSearchStep&) { return cell == g_routeGoal; }
}  // namespace

bool SearchCellRoute(CAIPositionSearch& search, const CCreature& mover, int x, int y, int level, int goalX, int goalY,
                     int goalLevel, CAIBudget& budget, int& allowance) {
  if (!g_map.cells || !g_map.IsInside(x, y, level) || !g_map.IsInside(goalX, goalY, goalLevel)) return false;
  CRouteMover route;
  route.queryGiven = true;  // the way the mover itself could walk
  route.query = mover.MakeMoveQuery();
  route.creature = mover.index;
  route.start = {x, y, level};
  route.goal = {goalX, goalY, goalLevel};
  MapCellSuccessors successors(route);
  // Set on every call, since a resumed route search tests against it again.
  g_routeGoal = g_map.CellIndex(goalX, goalY, goalLevel);
  CAISubBudget sub(budget, allowance, &allowance);
  return BestFirstSearchStep(search, g_map.CellIndex(x, y, level), RouteGoalTest, successors, sub.budget.steps);
}

namespace {
bool CellOfIndex(int cell, int& x, int& y, int& level) {
  if (g_map.cellsPerLevel <= 0 || g_map.width <= 0 || cell < 0) return false;
  // Decodes the index as level * cellsPerLevel + y * width + x: with width 64 and cellsPerLevel
  // 4096, cell 4200 gives level 1, y 1, x 40.
  level = cell / g_map.cellsPerLevel;
  const int inLevel = cell % g_map.cellsPerLevel;
  y = inLevel / g_map.width;
  x = inLevel % g_map.width;
  return true;
}
}  // namespace

bool PositionGoalTest(int cell, const CSearchStep&) {
  int x, y, level;
  if (!g_searchContext.caster || !CellOfIndex(cell, x, y, level)) return false;
  // A cast check of 0 counts the cell as one to cast from; the cell-target test below works the
  // same way.
  return CastCheckAtCreature(*g_searchContext.caster, g_searchContext.spell, x, y, level, g_searchContext.target) == 0;
}

bool SpellPositionGoalTest(int cell, const CSearchStep&) {
  int x, y, level;
  if (!g_searchContext.caster || !CellOfIndex(cell, x, y, level)) return false;
  return CastCheckAtCell(*g_searchContext.caster, g_searchContext.spell, x, y, level, g_searchContext.targetX,
                         g_searchContext.targetY, g_searchContext.targetLevel) == 0;
}
