/*
 * Plans and runs a retreat for a group that is under attack: Prepare goes on only when something
 * attacks the group. Evaluate works in stages that survive between calls, so a spent budget
 * resumes where it stopped. It finds a quiet node from the first member's nearest node, routes the
 * other members there, and finishes the candidate. Step walks each free member to the kept place
 * with the danger flag set. DescribeMove records where the move starts and ends, and how near a
 * remembered enemy stood.
 */
#include "ai/AIEvadeDecision.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ai/AIBudget.h"
#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIPlayerMemory.h"
#include "ai/AIQueries.h"
#include "ai/AISpellDecision.h"
#include "ai/AIUtilities.h"
#include "creatures/Armies.h"
#include "creatures/Mapelem.h"
#include "map/MapUnits.h"
#include "map/PathNetwork.h"

namespace {

// `stage` persists across Evaluate calls; only a Prepare sets `restart`, which sends it back to
// the start.
constexpr int kStageStart = 0, kStageQuietNode = 1, kStageMembers = 2, kStageDone = 3;
constexpr int kEnemyLinksLooked = 2;

// The fewest links from a node to one where a remembered enemy stands, up to the limit; -1 when
// none stands that near.
int LinksToRememberedEnemy(const CAIEnemyMap& enemies, int from, int limit) {
  // A search outward in rings: ring 0 is the start node itself, and each later ring holds the
  // unseen link targets of the ring before. Each ring is checked against every enemy's nearest
  // node before it is expanded.
  std::vector<int> ring{from}, seen{from};
  for (int links = 0; links <= limit && !ring.empty(); ++links) {
    for (const auto& [key, entry] : enemies)
      if (std::find(ring.begin(), ring.end(), entry.copy.nodeRoute.NearestNode()) != ring.end()) return links;
    std::vector<int> next;
    for (int n : ring)
      for (const CPathLink& link : g_pathNetwork.nodes[static_cast<size_t>(n)].links)
        if (link.Exists() && std::find(seen.begin(), seen.end(), link.target) == seen.end()) {
          seen.push_back(link.target);
          next.push_back(link.target);
        }
    ring = std::move(next);
  }
  return -1;
}

}  // namespace

void CAIEvadeDecision::Prepare(CAIGroupNode* node, CAIPlayerMemory* players, int tick) {
  if (!PassesGroupChecks(node, players)) return;
  CAIGroupBuilder builder(groups);
  candidateRoot = builder.BuildAttackersGroup(node);
  // Nobody attacks the group: nothing to evade.
  if (CountChildren(candidateRoot) < 1) return;
  prepared = 1;
  wizardInGroup = GroupHasWizard(node) ? 1 : 0;
  restart = 1;
  evaluationEndTick = GetDecisionEndTick(tick, type, node);
}

bool CAIEvadeDecision::Evaluate(float* score, CAIBudget& budget, int tick) {
  if (!prepared) return false;
  if (restart) {
    restart = 0;
    stage = kStageStart;
  }
  // Once the tick passes the evaluation end, Evaluate returns false without further work.
  while (tick <= evaluationEndTick && stage != kStageDone) {
    if (stage == kStageStart) {
      StartMembers();
      nodeSearch.newSearch = true;
      groupAllowance = kGroupAllowance;
      stage = kStageQuietNode;
    }
    if (stage == kStageQuietNode) {
      const int found = FindQuietNode(budget);
      // -1 means the frame's budget is spent or the first member has no nearest node, so the stage
      // is kept and the search is tried again on the next call.
      if (found < 0) return false;
      if (found == 0) {
        stage = kStageDone;  // no quiet place within reach: no candidate
        return false;
      }
      stage = kStageMembers;
    }
    const SearchOutcome outcome = RouteMembers(quietNode, budget, &groupAllowance);
    // A spent budget keeps the member stage, so the routing resumes on the next call.
    if (outcome == SearchOutcome::kBudgetSpent) return false;
    stage = kStageDone;
    if (outcome == SearchOutcome::kUnreached) return false;
    *score = FinishCandidate();
    return true;
  }
  return false;
}

void CAIEvadeDecision::DescribeMove(CAIAdoptionNote& note, const CAIEnemyMap& enemies) const {
  // Without both nodes the note is left as it was.
  if (!g_pathNetwork.GetNode(startNode) || !g_pathNetwork.GetNode(quietNode)) return;
  note.fromNode = startNode;
  note.fromRating = startRating;
  note.enemyLinks = LinksToRememberedEnemy(enemies, startNode, kEnemyLinksLooked);
  note.toNode = quietNode;
  note.toRating = quietRating;
}

int CAIEvadeDecision::FindQuietNode(CAIBudget& budget) {
  if (!currentMember || currentMember->nodeRoute.NearestNode() == -1) return -1;
  CCreature& first = *currentMember;
  nodeSearch.qualifies = [&first](int node) { return NodeUnrated(first, node); };
  // Expansions are drawn from both the frame's budget and the group's allowance; those the search
  // does not use are handed back.
  int32_t expansions = TakeRouteExpansions(budget, groupAllowance);
  const bool ended = nodeSearch.Run(first.index, first.nodeRoute.NearestNode(), expansions);
  RefundRouteExpansions(budget, groupAllowance, expansions);
  if (!ended) return budget.Remaining() < 1 ? -1 : 0;  // the frame's budget, or the allowance, ran out
  if (nodeSearch.bestNode < 0) return 0;

  const CPathNode* node = g_pathNetwork.GetNode(nodeSearch.bestNode);
  if (!node || nodeSearch.route.empty()) return 0;
  quietNode = nodeSearch.bestNode;
  startNode = first.nodeRoute.NearestNode();
  startRating = first.RateNode(startNode);
  workPlace = {CWrapCoord::WrapX(node->x), CWrapCoord::WrapY(node->y), node->level};
  ZeroAccumulators();
  // The front entry of the route holds the step that reached the quiet node, with the route's
  // length and rating.
  const CSearchStep& reached = nodeSearch.route.front().second;
  longestTravel = RouteTravelTime(first, reached.length);
  if (!wizardInGroup) wizardDistanceSum += DistanceRatioToWizard(first, quietNode);
  routeRatingSum = reached.rating;
  nodeRatingSum = quietRating = first.RateNode(quietNode);
  work.resultA = 0;
  // resultA becomes the highest node rating anywhere on the route, which Step later hands to
  // HaltOnDanger.
  for (auto it = nodeSearch.route.rbegin(); it != nodeSearch.route.rend(); ++it)
    work.resultA = std::max(work.resultA, first.RateNode(it->first));
  work.candidate = candidateRoot;
  // The first member's sums are already counted, so routing continues from the next member.
  currentMember = GroupNextMember(group, memberCursor);
  memberStage = 0;
  return 1;
}

void CAIEvadeDecision::AppendInputs(int members) {
  const float ratio = g_armyTable.GetWizard(side) ? SideRatio(side) : 0.0f;
  work.vector.push_back(WizardDistanceInput(wizardInGroup ? 0.0f : wizardDistanceSum, ratio));
  work.vector.push_back(longestTravel);
  work.vector.push_back(PerMember(routeRatingSum, members));
  work.vector.push_back(PerMember(nodeRatingSum, members));
  // Five inputs in a fixed order, one fewer than the engage decision appends: there is no spread
  // term.
  work.vector.push_back(NodeOpenAbove(quietNode) ? 1 : 0);
}

bool CAIEvadeDecision::Step(CAIPlayerMemory*, int, CAIBudget& budget) {
  budget.steps -= kStepCharge;
  // Stops the retreat when the ground turns more dangerous than the kept route rating.
  if (HaltOnDanger(group, kept.resultA)) return false;
  const int cursor = GroupFirstMember(group);
  while (CCreature* member = GroupNextMember(group, cursor)) {
    // A troop in combat flees too: only another side-level plan or a wait for a way holds it.
    const CAIDecision* sideDecision = GetGroupDecision(*member, 1);
    // A member under another side-level decision keeps to it; only a mana reserve is overridden.
    if (sideDecision && sideDecision->type != kAIManaReserveDecisionType) continue;
    if (UnderForcedDestination(*member)) continue;
    // Set before each order; EnsureWalkTo clears it when the member already walks to that place.
    member->orderState.dangerRoute = 1;
    member->EnsureWalkTo(keptPlace.x, keptPlace.y, keptPlace.z, 0);
  }
  return true;
}
