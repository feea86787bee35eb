/*
 * Implements the group decision frame. Prepare runs the shared checks and clusters the side's
 * remembered sightings into candidates, and Evaluate then takes those candidates one at a time.
 * For each candidate it drives RouteMembers, which slices every member's route search to the
 * candidate's path node against the budget and folds each member that reaches it into the
 * accumulators. FinishCandidate turns the longest travel, a random delay, the measures and the
 * type's inputs into a vector that the brain scores. The stage, memberStage and cursor fields
 * carry this work from call to call, and the free helpers after Execute serve the group decisions'
 * Step.
 */
#include "ai/AIGroupDecision.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ai/AIBudget.h"
#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasures.h"
#include "ai/AIPlayerMemory.h"
#include "ai/AIQueries.h"
#include "ai/AISpellDecision.h"
#include "ai/AIUtilities.h"
#include "ai/Brain.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureType.h"
#include "creatures/Mapelem.h"
#include "map/MapUnits.h"
#include "map/PathNetwork.h"

namespace {

// The measures every group decision of types 6-10 describes its situation with.
constexpr int kGroupMeasureIds[] = {28, 29, 30, 31,  8,   13,  27,  3,   32,  33,  26,  34,  35,  36,  37,  38, 39,
                                    40, 41, 42, 43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55, 57,
                                    85, 86, 87, 88,  65,  70,  84,  60,  89,  90,  83,  91,  92,  93,  94,  95, 96,
                                    97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 122};
// Guards the list's length, since the header promises 67 measures at the head of every situation
// vector.
static_assert(std::size(kGroupMeasureIds) == 67);

int32_t ClampRealToInt(double value) {
  // NaN compares unequal to itself, so it maps to 0, and any other value is clamped to the int32
  // bounds before the cast.
  if (!(value == value)) return 0;
  return static_cast<int32_t>(std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace

std::span<const int> GroupDecisionMeasureIds() { return kGroupMeasureIds; }

bool CAIGroupDecision::PassesGroupChecks(CAIGroupNode* node, CAIPlayerMemory* players) {
  // prepared is cleared first, so any failed check leaves Evaluate returning false at once.
  prepared = 0;
  group = node;
  sides_ = players;
  if (!IsDecisionTypeEnabled(type, side)) return false;
  // Only a top-level group of kind 0 qualifies, and a null node also fails here.
  if (!node || node->kind != 0 || node->parent) return false;
  if (!AllMembersOnPathNodes(node)) return false;
  // A group with a member tied to a place still passes when the wizard is among its members.
  if (!NoMemberBound(node) && !GroupHasWizard(node)) return false;
  return g_armyTable.GetWizard(side) && players;
}

void CAIGroupDecision::Prepare(CAIGroupNode* node, CAIPlayerMemory* players, int tick) {
  if (!PassesGroupChecks(node, players)) return;
  CAIGroupBuilder builder(groups);
  // The candidates are clusters built from this side's own memory and held under candidateRoot.
  candidateRoot = builder.ClusterSightings(players[side], side, tick, true);
  // With no cluster at all, prepared stays 0.
  if (CountChildren(candidateRoot) == 0) return;
  prepared = 1;
  candidateCursor = GroupFirstMember(candidateRoot);
  wizardInGroup = GroupHasWizard(node) ? 1 : 0;
  // restart makes the first Evaluate fetch the first candidate itself.
  restart = 1;
  evaluationEndTick = GetDecisionEndTick(tick, type, node);
}

bool CAIGroupDecision::NextCandidate() {
  // Drains the member walk of the dropped candidate before moving to the next one.
  while (GroupNextMember(group, memberCursor)) {
  }
  currentCandidate = NextChild(candidateRoot, candidateCursor);
  stage = 0;
  return currentCandidate != nullptr;
}

bool CAIGroupDecision::Evaluate(float* score, CAIBudget& budget, int tick) {
  if (!prepared) return false;
  if (restart) {
    restart = 0;
    currentCandidate = NextChild(candidateRoot, candidateCursor);
    stage = 0;
  }
  // Each pass either drops a candidate or resumes routing one, and no candidate is started once
  // tick is past evaluationEndTick.
  while (currentCandidate && tick <= evaluationEndTick) {
    if (stage == 0) {
      memberCursor = GroupFirstMember(group);
      // A cluster with no path node cannot be routed to, so it is skipped without spending budget.
      if (currentCandidate->pathNode == -1) {
        NextCandidate();
        continue;
      }
      work.candidate = currentCandidate;
      work.resultA = 0;
      ZeroAccumulators();
      currentMember = GroupNextMember(group, memberCursor);
      memberStage = 0;
      stage = 1;
    }
    // Resumes at the member and memberStage left by an earlier call, so an interrupted search goes
    // on instead of starting over.
    const SearchOutcome outcome = RouteMembers(currentCandidate->pathNode, budget);
    if (outcome == SearchOutcome::kBudgetSpent) return false;
    if (outcome == SearchOutcome::kUnreached) {
      NextCandidate();
      continue;
    }
    *score = FinishCandidate();
    // The next call moves on to the following candidate, giving the caller one score for each true
    // return.
    restart = 1;
    return true;
  }
  return false;
}

void CAIGroupDecision::StartMembers() {
  memberCursor = GroupFirstMember(group);
  currentMember = GroupNextMember(group, memberCursor);
  memberStage = 0;
}

CAIGroupDecision::SearchOutcome CAIGroupDecision::RouteMembers(int goalNode, CAIBudget& budget, int* sharedAllowance) {
  while (currentMember) {
    if (memberStage == 0) {
      route.NewSearch();
      // A shared allowance is left as the caller holds it; otherwise each new member starts again
      // with 20 steps.
      if (!sharedAllowance) memberAllowance = kMemberAllowance;
      memberStage = 1;
    }
    // A member standing on no node ends the call like a spent budget, keeping its place in the
    // walk.
    if (currentMember->nodeRoute.NearestNode() == -1) return SearchOutcome::kBudgetSpent;
    int& allowance = sharedAllowance ? *sharedAllowance : memberAllowance;
    const SearchOutcome outcome = SearchMemberRoute(*currentMember, goalNode, allowance, budget);
    if (outcome != SearchOutcome::kReached) return outcome;
    FoldMember(*currentMember, goalNode);
    currentMember = GroupNextMember(group, memberCursor);
    memberStage = 0;
  }
  return SearchOutcome::kReached;
}

CAIGroupDecision::SearchOutcome CAIGroupDecision::SearchMemberRoute(CCreature& member, int goalNode, int& allowance,
                                                                    CAIBudget& budget) {
  // Expansions are drawn from both the allowance and the budget, and whatever the search leaves
  // unused is refunded just after.
  int32_t expansions = TakeRouteExpansions(budget, allowance);
  const bool reached = route.Search(member.index, member.nodeRoute.NearestNode(), goalNode, DangerRoutes(), expansions);
  RefundRouteExpansions(budget, allowance, expansions);
  // This is checked after the refund, so a search that reaches the goal with the budget spent is
  // not folded now; the member is searched again on the next call.
  if (budget.Remaining() < 1) return SearchOutcome::kBudgetSpent;
  return reached ? SearchOutcome::kReached : SearchOutcome::kUnreached;
}

int CAIGroupDecision::RouteDanger(const CCreature& member) const {
  int danger = 0;
  // Keeps the worst rating the member gives any node on the found route; the direction of the walk
  // does not change the maximum.
  for (auto it = route.Found().rbegin(); it != route.Found().rend(); ++it)
    danger = std::max(danger, member.RateNode(it->first));
  return danger;
}

void CAIGroupDecision::FoldMember(const CCreature& member, int goalNode) {
  const int travel = RouteTravelTime(member, route.RouteLength());
  // Distances to the wizard are summed only when the wizard is not in the group.
  if (!wizardInGroup) wizardDistanceSum += DistanceRatioToWizard(member, goalNode);
  longestTravel = std::max(longestTravel, travel);
  routeRatingSum += route.RouteRating();
  nodeRatingSum += member.RateNode(goalNode);
  // resultA keeps the worst danger over all members, so members whose routes rate 3 and 7 leave 7.
  work.resultA = std::max(work.resultA, RouteDanger(member));
}

void CAIGroupDecision::ZeroAccumulators() {
  wizardDistanceSum = 0.0f;
  longestTravel = 0;
  routeRatingSum = nodeRatingSum = 0;
}

float CAIGroupDecision::FinishCandidate() {
  // An exponential draw with mean DelayMean, plus the slowest travel, plus DelayBase; for example,
  // a draw of 42.7, travel 150 and base 600 give trunc(792.7), which is 792 ticks.
  work.delay = ClampRealToInt(std::trunc(ExponentialRandom(DelayMean()) + longestTravel + DelayBase()));
  ComputeGroupMeasures(group, MeasuredAgainst(), work.delay, work.vector, GroupDecisionMeasureIds());
  AppendInputs(CountMembers(group));
  return Certainty();
}

float CAIGroupDecision::Certainty() {
  float probabilities[3] = {};
  g_brain.Evaluate(type, work.vector, 3, probabilities);
  // Per the header, slots 0 and 2 are the good and bad outcomes, and their gap is clamped into the
  // certainty.
  float certainty = ClampCertaintyGap(probabilities[0], probabilities[2]);
  ApplyWizardDecisionBias(type, certainty, side);
  return certainty;
}

void CAIGroupDecision::KeepBest() {
  kept.candidate = work.candidate;
  kept.resultA = work.resultA;
  kept.delay = work.delay;
  kept.vector.assign(work.vector.begin(), work.vector.end());
  keptPlace = workPlace;
}

int CAIGroupDecision::Execute() {
  // The experience index ties the later outcome to this vector, and the returned delay sets the
  // decision's end tick on adoption.
  experienceIndex = g_brain.AddExperience(type, kept.vector);
  return kept.delay;
}

// --- shared by Step ---

bool HaltOnDanger(CAIGroupNode* group, int ceiling) {
  bool danger = false;
  const int cursor = GroupFirstMember(group);
  // The first pass only detects danger; if a member stands above the ceiling, the second walk
  // holds every member.
  while (CCreature* member = GroupNextMember(group, cursor))
    if (member->RateCurrentNode() > ceiling) danger = true;
  if (!danger) return false;
  const int holdCursor = GroupFirstMember(group);
  while (CCreature* member = GroupNextMember(group, holdCursor)) HoldMember(*member);
  return true;
}

bool LeftAlone(const CCreature& member) {
  const CAIDecision* sideDecision = GetGroupDecision(member, 1);
  // A member whose side-level group runs the mana reserve decision is still given orders.
  if (sideDecision && sideDecision->type != kAIManaReserveDecisionType) return true;
  // A wizard in combat is still given orders, while other members in combat are not.
  if (!member.IsWizard() && member.IsInCombat()) return true;
  return UnderForcedDestination(member);
}

void HoldMember(CCreature& member, int adjust) { member.WalkTowards(adjust); }

// A member with earthBind holds with adjust 0, so it keeps its level.
int HoldAdjust(const CCreature& member) { return member.earthBind ? 0 : 1; }

int RouteTravelTime(const CCreature& member, int length) {
  if (!member.type) return 0;
  // A member without a type costs no time; otherwise a negative length counts as 0, and the speed
  // after haste or slow counts as at least 1.
  return TravelTime(std::max(length, 0), std::max(member.ApplyHasteSlow(member.type->maxSpeed), 1));
}

float DistanceRatioToWizard(const CCreature& member, int node) {
  const CCreature* wizard = g_armyTable.GetWizard(member.army);
  const CPathNode* record = g_pathNetwork.GetNode(node);
  if (!wizard || wizard == &member || !record || !wizard->type) return 0.0f;
  const int fromNode = CellDistanceApprox(WrapDeltaX(record->x, wizard->cellX), WrapDeltaY(record->y, wizard->cellY),
                                          wizard->level - record->level);
  // The +1 keeps a view range of 0 from dividing by zero; for example, 30 cells with a view range
  // of 9 give 3.0.
  return static_cast<float>(fromNode) / static_cast<float>(wizard->type->ViewRange + 1);
}

int32_t WizardDistanceInput(float sum, float ratio) {
  const double s = sum, u = ratio;
  // For example, S=2 and u=3 give -100·2·9/(6+1) = -257.1, which truncates to -257, and S or u at
  // 0 gives 0.
  return ClampRealToInt(std::trunc(-100.0 * s * u * u / (s * u + 1.0)));
}

bool GroupRunsUnitDecision(CAIGroupNode* group, int type, const std::function<bool(const CAIDecision&)>& test) {
  bool found = false;
  const int cursor = GroupFirstMember(group);
  while (CCreature* member = GroupNextMember(group, cursor)) {
    const CAIDecision* decision = GetGroupDecision(*member, 0);
    // found only latches, so the later members are still walked.
    if (!found && decision && decision->type == type && test(*decision)) found = true;
  }
  return found;
}

bool SideRunsUnitDecision(int side, int type, const std::function<bool(const CAIDecision&)>& test) {
  bool found = false;
  g_creatureArray.ForEachInUse([&](const CCreature& creature) {
    // Skips creatures of other sides, dead creatures, and everything once a match is found.
    if (found || creature.army != side || !creature.IsAlive()) return;
    const CAIDecision* decision = GetGroupDecision(creature, 0);
    found = decision && decision->type == type && test(*decision);
  });
  return found;
}

// Integer division truncates toward zero, so a sum of -7 over 2 members gives -3.
int32_t PerMember(int64_t sum, int members) { return members > 0 ? static_cast<int32_t>(sum / members) : 0; }
