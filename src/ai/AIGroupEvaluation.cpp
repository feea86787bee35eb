// The choice of a group's next decision: every candidate scored for the group as it is, for
// the group merged with a nearby friendly group, and for the group split in two; the best is
// adopted when it beats what the group already does. The work runs in five stages and stops
// at any candidate when the budget is spent; the next call goes on where it stopped.
#include <algorithm>

#include "ai/AIBudget.h"
#include "ai/AICastLog.h"
#include "ai/AIController.h"
#include "ai/AIDecision.h"
#include "ai/AIEvadeDecision.h"
#include "ai/AIUtilities.h"
#include "core/Options.h"

namespace {

// Splits are not tried once the controller holds 20 or more top-level groups.
constexpr int kMostTopGroupsForSplits = 20;
// Splits are also not tried while either queue holds 3 or more groups.
constexpr size_t kMostQueuedForSplits = 3;
// Caps the shift in the pattern count so that 1 << bits stays within int.
constexpr int kMostPatternBits = 30;

// Answers -1 for a group with no first member.
int FirstArmy(CAIGroupNode* group) {
  const CCreature* first = FirstMember(group);
  return first ? first->army : -1;
}

// The random mode of evaluations: 0 never explores, 1 one evaluation in five (learning groups),
// 2 every learning group with equal weights.
int AIRandomMode() { return g_trainingSpells; }

}  // namespace

// With no current decision, the candidate always replaces it.
bool ShouldReplace(const CAIDecision* current, float c) {
  if (!current) return true;
  const float s = current->score;
  // A committed decision gives way only to a certainty of exactly 1.
  if (current->committed && c != 1.0f) return false;
  const float denominator = 1.0f - c * s;
  // The relative gain (c-s)/(1-cs) must pass 0.9; for example, s=0.2 and c=0.95 give 0.75/0.81 =
  // 0.93, which replaces, while c=0.9 gives 0.7/0.82 = 0.85, which keeps.
  if (denominator > 0.0f && (c - s) / denominator > 0.9f) return true;
  // Otherwise a decision below 1 whose outcome ratio has fallen under 0.05 gives way to any
  // positive certainty.
  return s < 1.0f && OutcomeRatio(*current) < 0.05 && c > 0.0f;
}

void CAIController::ResetMemberWalks(CAIGroupNode* group) {
  GroupLevelScope all(0);
  ResetWalks(group);
}

void CAIController::PrepareCandidate(CAIDecision* decision, CAIGroupNode* group) {
  decision->group = group;
  // The side comes from the first member, so an empty group prepares for side -1.
  decision->side = FirstArmy(group);
  ResetMemberWalks(group);
  decision->Prepare(group, players, tick);
}

bool CAIController::StepCandidates(CAIGroupNode* group, CAIBudget& budget, float base, CAIDecision* partnerDecision,
                                   bool keep, bool skipPerfect) {
  if (decisions.empty()) return false;
  // restartCursor marks a fresh pass, so the weights are cleared and the first decision is
  // prepared here.
  if (restartCursor) {
    restartCursor = 0;
    cursor = 0;
    weightSum = 0.0f;
    PrepareCandidate(decisions[0], group);
  }
  bool result = false;
  bool prepared = true;  // the decision at the cursor was prepared before (or just now)
  for (; cursor < decisions.size(); ++cursor) {
    CAIDecision* decision = decisions[cursor];
    // Decisions reached later in this call are prepared on arrival, while the one resumed at keeps
    // its earlier Prepare.
    if (!prepared) PrepareCandidate(decision, group);
    prepared = false;
    float c = 0.0f;
    while (decision->Evaluate(&c, budget, tick)) {
      // In a merge, a certainty that would not displace the partner's current decision is dropped.
      if (partnerDecision && !ShouldReplace(partnerDecision, c)) continue;
      if (skipPerfect && c == 1.0f) continue;
      // base folds in the partner's or the other half's score as s=(c+base)/(1+c·base); for
      // example, c=0.5 and base=0.5 give 1/1.25 = 0.8, and base 0 leaves s=c.
      const float denominator = c * base + 1.0f;
      const float s = denominator > 0.0f ? (c + base) / denominator : 0.0f;
      // When exploring, each candidate replaces the pick with chance w/weightSum, so picks follow
      // weight; in mode 2 every weight is 1, otherwise s+1.
      if (explore && s != 1.0f && bestScore != 1.0f) {
        const float w = AIRandomMode() == 2 ? 1.0f : s + 1.0f;
        weightSum += w;
        const bool taken = weightSum <= 0.0f || w / weightSum > UniformRandom();
        if (!taken) continue;
        bestScore = std::max(bestScore, s);
        // keep is false only for the first half of a split, where only bestScore is wanted.
        if (keep) {
          decision->KeepBest();
          bestSlot = cursor;
          result = true;
        }
      } else if (s >= bestScore) {
        // Ties are broken so that the k-th candidate at the best score wins with chance 1/k.
        if (s > bestScore) bestTies = 0;
        ++bestTies;
        if (RandomBits31() % bestTies != 0) continue;  // each of equal scores wins alike
        bestScore = s;
        if (keep) {
          decision->KeepBest();
          bestSlot = cursor;
          result = true;
        }
      }
    }
    if (budget.Remaining() < 1) return result;  // resumed at this decision, without a new Prepare
  }
  // A finished pass resets the walks and sets restartCursor, which the callers read as the stage
  // being done.
  cursor = 0;
  ResetMemberWalks(group);
  restartCursor = 1;
  return result;
}

void CAIController::EvaluateGroup(CAIGroupNode* group, CAIBudget& budget) {
  // A group with no active member drops any evaluation still in progress.
  if (!HasMemberAtLevel(group, kGroupLevelActive)) {
    CleanUpEvaluation();
    return;
  }
  if (restartEvaluation) {
    restartEvaluation = 0;
    // Merge partners come from a copy taken at the start, so a resumed evaluation sees the same
    // list.
    groupsCopy = groups;
    evalStage = 0;
    resultKind = -1;
    switch (AIRandomMode()) {
      case 0:
        explore = 0;
        break;
      case 1:
        // Mode 1 explores in about one evaluation in five, and only for learning groups.
        explore = group->learns && UniformRandom() > 0.8f ? 1 : 0;
        break;
      default:
        explore = group->learns;
        break;
    }
    bestScore = -2.0f;
    bestTies = 0;
  }
  // A stage whose candidates are all scored moves on before the budget is looked at, so a
  // stage is never scored twice.
  if (evalStage == 0) {
    // resultKind 0 means the group keeps its makeup and adopts a decision as it is.
    if (StepCandidates(group, budget, 0.0f, nullptr, true, false)) resultKind = 0;
    if (!restartCursor) return;
    // A group with a parent skips merging and splitting and goes straight to stage 5.
    evalStage = group->parent ? 5 : 1;
    // Out of budget, a top group stops here and resumes at stage 1; a subgroup goes on to finish,
    // which draws nothing from the budget.
    if (budget.Remaining() < 1 && evalStage != 5) return;
  }
  if (evalStage == 1 || evalStage == 2) {
    if (!StageMerge(group, budget)) return;
  }
  if (evalStage == 3 || evalStage == 4) {
    if (!StageSplit(group, budget)) return;
  }
  FinishEvaluation(group);
  CleanUpEvaluation();
}

bool CAIController::StageMerge(CAIGroupNode* group, CAIBudget& budget) {
  if (evalStage == 1) {
    scratchA.RemoveAllChildren();
    partnersByDistance.clear();
    const int army = FirstArmy(group);
    for (CAIGroupNode* other : groupsCopy) {
      if (other == group || other->parent || !HasMemberAtLevel(other, kGroupLevelActive)) continue;
      if (FirstArmy(other) != army) continue;
      // The keys are squared distances, so the begin of the container holds the nearest top group
      // of the same army.
      partnersByDistance.emplace(SnapshotDistanceSq(group, other), other);
    }
    partners.clear();
    // The two nearest are taken, shuffled and cut to one, so the partner is the nearest or the
    // second nearest at even odds.
    for (auto it = partnersByDistance.begin(); it != partnersByDistance.end() && partners.size() < 2; ++it)
      partners.push_back(it->second);
    for (size_t i = partners.size(); i > 1; --i)
      std::swap(partners[i - 1], partners[static_cast<size_t>(RandomBits31()) % i]);
    if (partners.size() > 1) partners.resize(1);
    if (partners.empty()) {
      evalStage = 3;
      return true;
    }
    partnerGroup = partners[0];
    // The partner's current score is negated into base, so the merged score is c less what the
    // partner gives up: c=0.8 against 0.5 gives 0.3/0.6 = 0.5.
    partnerScore = partnerGroup->decision ? -partnerGroup->decision->score : 0.0f;
    evalStage = 2;
    if (budget.Remaining() < 1) return false;
  }
  // Only top-level groups are added, so scratchA stands for both groups together.
  if (!group->parent) scratchA.AddChild(group);
  if (!partnerGroup->parent) scratchA.AddChild(partnerGroup);
  if (StepCandidates(&scratchA, budget, partnerScore, partnerGroup->decision, true, true)) {
    resultKind = 2;
    mergePartner = partnerGroup;
  }
  if (!restartCursor) return false;  // the merged group stays together until resumed
  scratchA.RemoveAllChildren();
  // Takes the partner out of partners, so CleanUpEvaluation will not treat it as a split leaf.
  partners.erase(std::remove(partners.begin(), partners.end(), partnerGroup), partners.end());
  evalStage = 3;
  return budget.Remaining() >= 1;
}

bool CAIController::StageSplit(CAIGroupNode* group, CAIBudget& budget) {
  if (evalStage == 3) {
    int topGroups = 0;
    for (CAIGroupNode* node : groups)
      if (!node->parent) ++topGroups;
    if (topGroups >= kMostTopGroupsForSplits || sideQueue.size() >= kMostQueuedForSplits ||
        unitQueue.size() >= kMostQueuedForSplits)
      return true;
    std::vector<CCreature*> members;
    const int walk = GroupFirstMember(group);
    while (CCreature* member = GroupNextMember(group, walk)) members.push_back(member);
    // At most kAISlots members take part in the split.
    const int n = std::min(static_cast<int>(members.size()), kAISlots);
    // One member gives 0 patterns and no split, while two or more give exactly 1, because the min
    // with 1 caps it.
    patternCount = n < 1 ? 0 : std::min((1 << std::min(n - 1, kMostPatternBits)) - 1, 1);
    if (patternCount == 0) return true;
    // The bits are redrawn until both halves are non-empty; for 3 members, 0,1,0 is kept and 1,1,1
    // is drawn again.
    for (bool uniform = true; uniform;) {
      for (int i = 0; i < n; ++i) splitPattern[i] = static_cast<uint8_t>(RandomBits31() & 1);
      uniform = std::all_of(splitPattern + 1, splitPattern + n, [&](uint8_t bit) { return bit == splitPattern[0]; });
    }
    for (int i = 0; i < n; ++i) {
      CAIGroupNode* leaf = new (std::nothrow) CAIGroupNode(mode);
      if (!leaf) continue;
      leaf->creature = members[static_cast<size_t>(i)];
      leaf->level = kGroupLevelActive;
      // partners collects the leaves, which CleanUpEvaluation deletes because they are not in
      // groups.
      partners.push_back(leaf);
      (splitPattern[i] ? scratchB : scratchA).AddChild(leaf);
    }
    // The best score of the earlier stages is set aside while the first half is scored on its own,
    // starting from -2.
    savedBest = bestScore;
    bestScore = -2.0f;
    subStage = 0;
    patternIndex = 0;
    evalStage = 4;
  }
  if (subStage == 0) {
    StepCandidates(&scratchA, budget, 0.0f, nullptr, false, false);
    if (!restartCursor) return false;
    // The first half's best becomes the base for the second half; for example, halves of 0.4 and
    // 0.5 combine to 0.9/1.2 = 0.75.
    halfScore = bestScore;
    bestScore = savedBest;
    subStage = 1;
    if (budget.Remaining() < 1) return false;
  }
  // resultKind 4 is set only when a second-half candidate beats every score so far, including
  // those of stage 0 and the merge.
  if (StepCandidates(&scratchB, budget, halfScore, nullptr, true, false)) {
    resultKind = 4;
    chosenPattern = patternIndex;
  }
  if (!restartCursor) return false;
  scratchA.RemoveAllChildren();
  scratchB.RemoveAllChildren();
  ++patternIndex;
  return true;
}

void CAIController::FinishEvaluation(CAIGroupNode* group) {
  scratchA.RemoveAllChildren();
  scratchB.RemoveAllChildren();
  ResetMemberWalks(group);
  if (resultKind == -1) return;
  // When the controller works on a snapshot, the live state is swapped in to carry out the result
  // and swapped back afterwards.
  if (!liveView) SwapSnapshot();
  g_aiMinGroupLevel = kGroupLevelActive;
  CarryOutResult(group);
  if (!liveView) SwapSnapshot();
  // During adoption the minimum group level is the active one, and afterwards it returns to 2.
  g_aiMinGroupLevel = 2;
}

void CAIController::CarryOutResult(CAIGroupNode* group) {
  switch (resultKind) {
    case 0:
      if (!ShouldReplace(group->decision, bestScore)) return;
      if (group->decision) RemoveDecision(group->decision);
      AdoptBestDecision(group);
      return;
    case 2: {
      CAIGroupNode* partner = mergePartner;
      // A partner that has died out or changed side since it was scored is not merged.
      if (!partner || !GroupHasLiveMember(partner) || FirstArmy(partner) != FirstArmy(group)) return;
      const float denominator = 1.0f - bestScore * partnerScore;
      // Undoes the partner adjustment to recover the raw certainty: s=0.5 with a partner score of
      // 0.5 gives 1/1.25 = 0.8.
      bestScore = denominator > 0.0f ? (bestScore - partnerScore) / denominator : 0.0f;
      if (!ShouldReplace(group->decision, bestScore)) return;
      if (group->decision) RemoveDecision(group->decision);
      if (partner->decision) RemoveDecision(partner->decision);
      // The partner leaves both queues and the pending list, so it is not evaluated on its own
      // again.
      for (auto* queue : {&sideQueue, &unitQueue})
        queue->erase(std::remove(queue->begin(), queue->end(), partner), queue->end());
      pendingGroups.erase(std::remove(pendingGroups.begin(), pendingGroups.end(), partner), pendingGroups.end());
      CAIGroupNode* merged = NewInner();
      if (!merged) return;
      // Both groups gave up their decisions: an inner one hands its members over rather than
      // becoming a level of the new group, so that groups merged again and again (with splits
      // between) do not grow into ever deeper chains. It is pruned once empty.
      for (CAIGroupNode* part : {group, partner}) {
        if (part->parent) continue;
        if (part->IsLeaf() || part->decision) {
          merged->AddChild(part);
          continue;
        }
        const std::vector<CAIGroupNode*> members = part->children;
        for (CAIGroupNode* child : members) {
          part->RemoveChild(child);
          merged->AddChild(child);
        }
      }
      AdoptBestDecision(merged);
      return;
    }
    case 4: {
      // Each split leaf stands for one member; a child of the group goes with its first member.
      auto bitOf = [this](const CCreature* creature) -> int {
        for (size_t i = 0; i < partners.size(); ++i)
          if (partners[i]->creature == creature) return splitPattern[i];
        return 0;
      };
      // The group is split only if some bit-1 leaf still maps to a live node under this group.
      bool oneSideLives = false;
      for (CAIGroupNode* leaf : partners)
        if (bitOf(leaf->creature) == 1 && leaf->creature->aiGroupNode[mode] &&
            IsAncestorOrSelf(group, leaf->creature->aiGroupNode[mode]) && LeafIsLive(leaf->creature->aiGroupNode[mode]))
          oneSideLives = true;
      if (!oneSideLives || !ShouldReplace(group->decision, bestScore)) return;
      if (group->decision) RemoveDecision(group->decision);
      CAIGroupNode* other = NewInner();
      if (!other) return;
      const std::vector<CAIGroupNode*> children = group->children;
      for (CAIGroupNode* child : children) {
        const CCreature* first = FirstMember(child);
        // Children whose first member drew 0 move to the new group, while the rest stay with the
        // group and its new decision.
        if (bitOf(first) == 0) {
          group->RemoveChild(child);
          other->AddChild(child);
        }
      }
      AdoptBestDecision(group);
      // The split-off half is queued to choose its own decision later.
      QueueGroup(other);
      return;
    }
    default:
      return;
  }
}

void CAIController::CleanUpEvaluation() {
  mergePartner = nullptr;
  partnerGroup = nullptr;
  scratchA.RemoveAllChildren();
  scratchB.RemoveAllChildren();
  for (CAIGroupNode* node : partners)
    if (std::find(groups.begin(), groups.end(), node) == groups.end()) delete node;
  partners.clear();
  for (CAIDecision* decision : decisions) decision->FreeGroups();
  // The next call starts a new evaluation from stage 0 with a fresh pass over the decisions.
  restartCursor = 1;
  restartEvaluation = 1;
}

void CAIController::AdoptBestDecision(CAIGroupNode* group) {
  // A bestSlot past the end of the list means there is nothing to adopt.
  if (bestSlot >= decisions.size()) return;
  CAIDecision* decision = decisions[bestSlot];
  const int id = nextDecisionId++;
  decision->group = group;
  group->decision = decision;
  active[id] = decision;
  const int delay = decision->Execute();
  const int army = FirstArmy(group);
  decision->startTick = tick;
  // The sum is formed in 64 bits and clamped, so a large delay cannot overflow endTick.
  decision->endTick = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(tick) + delay, INT32_MIN, INT32_MAX));
  decision->finished = 0;
  // An explored pick is committed, so ShouldReplace later lets only a certainty of exactly 1
  // replace it.
  decision->committed = explore;
  decision->score = bestScore;
  decision->id = id;
  decision->side = army;
  // startRatio records the side's ratio at adoption for comparison when the decision ends.
  decision->startRatio = SideRatio(army);
  decision->gain = decision->loss = 0;
  CAIAdoptionNote note{army, decision->type};
  // The enemies the side controller remembers are the ones its danger sweep marks.
  if (decision->type == kAIEvadeDecisionType && army >= 0 && army < kArmyCount)
    static_cast<const CAIEvadeDecision*>(decision)->DescribeMove(note, g_aiSideController.players[army].enemies);
  NoteAIAdoption(note);
  // The list keeps one fresh candidate of every class.
  if (CAIDecision* fresh = decision->NewInstance())
    decisions[bestSlot] = fresh;
  else
    decisions.erase(decisions.begin() + static_cast<std::ptrdiff_t>(bestSlot));
}
