/*
 * Picks and carries out a spell that the battle script's command events ask of a wizard. Prepare
 * clears the candidate state and keeps the caster only for a live wizard with a script command, in
 * an open side group that is not already running this decision. Evaluate then reads the script's
 * records through g_aiScriptSpells and returns one qualifying offer per call as the working
 * candidate, scored by the event's value. KeepBest copies it to the best fields, Execute sets the
 * delay, and Step casts from the caster's cell, then rearms the event and restores the caster's
 * order. nextRecord carries the read position from one Evaluate call to the next.
 */
#include "ai/AIScriptSpellDecision.h"

#include <algorithm>
#include <climits>

#include "ai/AIGroupNode.h"
#include "ai/AIUtilities.h"
#include "creatures/CreatureArray.h"
#include "creatures/SpellDefinition.h"
#include "map/MapUnits.h"

// Nonzero makes Prepare leave the decision unready and makes Evaluate return false at once.
int g_scriptedAIDisabled = 0;

namespace {

// The values of CAIScriptSpell::targetKind; Qualifies refuses an offer with any other kind.
constexpr int kTargetCharacter = 1;
constexpr int kTargetCell = 2;
constexpr int kTargetSelf = 3;

}  // namespace

DEFINE_HOOK_SLOT(IAIScriptSpells, g_aiScriptSpells, NeutralAIScriptSpells);

// BeginPrepare leaves ready at 0, so each early return below leaves the decision unready and its
// Evaluate returning false; only FinishPrepare arms it.
void CAIScriptSpellDecision::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  BeginPrepare();
  nextRecord = 0;
  // Both events are cleared so that a request left over from an earlier round never reaches
  // Execute or Step.
  workingEvent = bestEvent = CAIScriptSpell{};
  if (g_scriptedAIDisabled || !IsOpenSideGroup(node) || !node->creature) return;
  CCreature& caster = *node->creature;
  if (!caster.IsAlive() || !caster.IsWizard() || !caster.scriptCommand) return;
  // A wizard already carrying out this decision is not offered it a second time.
  if (DecisionType(node->decision) == kAIScriptSpellDecisionType) return;
  caster_.Set(&caster);
  FinishPrepare(tick);
}

// A forced offer counts as having no wait, whatever mana the caster holds; an INT_MAX wait means
// the spell cannot be cast at all. A character target must still be in use in the creature array.
bool CAIScriptSpellDecision::Qualifies(CCreature& caster, const CAIScriptSpell& offer, int& wait) const {
  if (offer.spell < 0 || offer.spell >= kSpellCount || !CreatureKnowsSpell(caster, offer.spell)) return false;
  wait = offer.forced ? 0 : caster.GetManaWaitTime(offer.spell, 1);
  if (wait == INT_MAX) return false;
  if (offer.targetKind == kTargetCharacter) return g_creatureArray.InUse(offer.targetCreature) != nullptr;
  return offer.targetKind == kTargetCell || offer.targetKind == kTargetSelf;
}

// Each call yields at most one candidate. Records that are not offered or do not qualify are
// skipped within the same call, so nextRecord can pass several records before it returns.
bool CAIScriptSpellDecision::Evaluate(float* score, CAIBudget&, int tick) {
  if (!ready || tick > evaluationEndTick || g_scriptedAIDisabled) return false;
  CCreature* caster = Caster();
  if (!caster) return false;
  // restartCandidates is set by FinishPrepare, so the first Evaluate after each Prepare starts
  // again from record 0.
  if (restartCandidates) {
    restartCandidates = 0;
    nextRecord = 0;
  }
  const int count = g_aiScriptSpells->EventCount();
  while (nextRecord < count) {
    CAIScriptSpell offer;
    int wait = 0;
    if (!g_aiScriptSpells->OfferedSpell(nextRecord++, *caster, offer) || !Qualifies(*caster, offer, wait)) continue;
    working = CAISpellCandidate{};
    // The planned cast cell is always the caster's own wrapped cell, so no route is searched for
    // it.
    working.castX = CWrapCoord::WrapX(caster->cellX);
    working.castY = CWrapCoord::WrapY(caster->cellY);
    working.castLevel = caster->level;
    // A self-cast takes the caster's current cell as its target point and overwrites what the
    // event recorded.
    if (offer.targetKind == kTargetSelf) {
      working.target.Set(caster);
      offer.targetX = caster->cellX;
      offer.targetY = caster->cellY;
      offer.targetLevel = caster->level;
    } else if (offer.targetKind == kTargetCharacter) {
      working.target.Set(g_creatureArray.InUse(offer.targetCreature));
    }
    working.targetX = offer.targetX;
    working.targetY = offer.targetY;
    working.targetLevel = offer.targetLevel;
    workingEvent = offer;
    workingWait = wait;
    *score = offer.value > -1.0f ? std::min(offer.value, 1.0f) : 0.0f;
    return true;
  }
  // Once every record has been read, the decision goes unready until the next Prepare.
  ready = 0;
  return false;
}

// The delay is the larger of the caster's mana wait and the event's recorded wait, plus
// kExtraDelay and the walking term. It is summed in 64 bits and clamped to [1, INT_MAX]. For
// example, a wait of 30, a recorded wait of 50 and a walk of 0 give 50 + 20 = 70.
int CAIScriptSpellDecision::Execute() {
  SetSpell(bestEvent.spell);
  SaveCasterOrder();
  CCreature* caster = Caster();
  if (!caster) return 1;
  if (!OnCastCell(*caster)) caster->WalkTo(best.castX, best.castY, best.castLevel);
  const int walk = WalkingDelayTerm(*caster);
  const int64_t delay = int64_t{std::max(bestWait, bestEvent.recordedWait)} + kExtraDelay + walk;
  return static_cast<int>(std::clamp<int64_t>(delay, 1, INT_MAX));
}

// Returns false only when the caster is gone. Once castDone is set, every later call returns true
// without casting again.
bool CAIScriptSpellDecision::Step(CAIPlayerMemory*, int, CAIBudget&) {
  CCreature* caster = Caster();
  if (!caster) return false;
  if (castDone || !OnCastCell(*caster)) return true;
  const int spell = bestEvent.spell;
  // The script wants this cast: a forcing event pays for it.
  if (bestEvent.forced && (caster->mana >> 8) < g_spellDefs[spell].ManaCost)
    caster->AddMana(g_spellDefs[spell].ManaCost * 256);
  // Mana appears to be held in 1/256 units: whole mana is mana >> 8, and the top-up adds ManaCost
  // * 256. For example, a cost of 12 against 2560 (that is, 10) adds 3072. The cast then waits
  // until the mana wait time reaches 0.
  if (caster->GetManaWaitTime(spell, 1) != 0) return true;
  if (bestEvent.targetKind == kTargetCharacter) {
    // The character is cast at where it stands now, once it stands within the spell's reach
    // of the wizard's place; gone from the battle, it is cast at no more.
    CCreature* target = best.target.GetAlive();
    // A nonzero check result means the target cannot be cast at from the caster's present cell, so
    // the step waits and tries again.
    if (!target || CastCheckAtCreature(*caster, spell, caster->cellX, caster->cellY, caster->level, target) != 0)
      return true;
    CastAtCreature(*caster, *target);
    // Cast skips NoteCast for this decision's type, so the event is rearmed here through its own
    // record.
    g_aiScriptSpells->RearmEvent(bestEvent.record);
    FinishCast(*caster);
    return true;
  }
  int x = 0, y = 0, z = 0;
  if (bestEvent.targetKind == kTargetSelf) {
    if (CastCheckAtCreature(*caster, spell, caster->cellX, caster->cellY, caster->level, caster) != 0) return true;
    CreatureAimPoint(*caster, x, y, z);
  } else {
    if (CastCheckAtCell(*caster, spell, caster->cellX, caster->cellY, caster->level, best.targetX, best.targetY,
                        best.targetLevel) != 0)
      return true;
    CellAimPoint(best.targetX, best.targetY, best.targetLevel, x, y, z);
  }
  // A self-cast names the caster's index as its target; a cell cast passes -1.
  Cast(*caster, bestEvent.targetKind == kTargetSelf ? caster->index : -1, x, y, z);
  g_aiScriptSpells->RearmEvent(bestEvent.record);
  FinishCast(*caster);
  return true;
}
