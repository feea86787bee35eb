/*
 * Runs the mana-collecting decision for groups that hold a wizard. The carrier is the group's own
 * wizard that is not an illusion. Each step walks the carrier to the kept place while the rest of
 * the group follow him. The decision ends, holding the wizard, once his current node rates above
 * the kept result or the kept object is gone.
 */
#include "ai/AICollectManaDecision.h"

#include "ai/AIBudget.h"
#include "ai/AIGroupNode.h"
#include "ai/AIQueries.h"
#include "ai/AISpellDecision.h"
#include "ai/AIUtilities.h"
#include "creatures/Mapelem.h"

bool CAICollectManaDecision::GroupApplies(CAIGroupNode* node) const { return GroupHasWizard(node); }

bool CAICollectManaDecision::MayCarry(const CCreature& member) const { return member.IsWizard() && !member.illusion; }

void CAICollectManaDecision::AppendInputs(int) { AppendCarrierInputs(*work.candidate->creature); }

// Returns false to end the decision. With no carrier left but the object still there, it keeps
// running without moving anyone. A side decision other than the mana reserve, or a forced
// destination, leaves the wizard alone. Combat holds back only members that are not wizards.
bool CAICollectManaDecision::Step(CAIPlayerMemory*, int, CAIBudget& budget) {
  budget.steps -= kStepCharge;
  CCreature* wizard = KeptCarrier();
  if (wizard && wizard->RateCurrentNode() > kept.resultA) {
    HoldMember(*wizard);
    return false;
  }
  if (!KeptObjectThere()) {
    if (wizard) HoldMember(*wizard);
    return false;
  }
  if (!wizard) return true;
  const int cursor = GroupFirstMember(group);
  while (CCreature* member = GroupNextMember(group, cursor)) {
    if (member == wizard) {
      const CAIDecision* sideDecision = GetGroupDecision(*member, 1);
      if ((sideDecision && sideDecision->type != kAIManaReserveDecisionType) || UnderForcedDestination(*member))
        continue;
      member->EnsureWalkTo(keptPlace.x, keptPlace.y, keptPlace.z, 0);
      continue;
    }
    if ((!member->IsWizard() && member->IsInCombat()) || UnderForcedDestination(*member)) continue;
    if (WalksNear(*member, *wizard)) continue;
    member->WalkTo(wizard->cellX, wizard->cellY, wizard->level);
  }
  return true;
}
