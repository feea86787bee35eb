#pragma once
// The spell cast at the wizard's own destination (type 28, spell 55): while the wizard walks
// to a place, it may cast the spell at that place instead of walking the rest. Worth more the
// harder the wizard is pressed, the more its group is running or stuck, and the further it
// still has to go; never for a destination in the next cell or nearer (4 or less by the
// approximate cell distance), and never once the wizard has stopped walking. The cast goes to
// where the wizard walks when it is made, which may be a new destination.

#include "ai/AISpellDecision.h"

inline constexpr int kAISpell55DecisionType = 28;  // spell 55

class CAISpell55Decision final : public CAISpellDecisionOf<CAISpell55Decision> {
 public:
  static constexpr int kSpell = 55;
  // The destination must lie further than this (approximate cell distance, 4 a cell) for the
  // cast to pay.
  static constexpr int kNearDestination = 4;
  static constexpr int kDelay = 25;

  CAISpell55Decision() : CAISpellDecisionOf<CAISpell55Decision>(kAISpell55DecisionType, kSpell) {}
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;
  void KeepBest() override {}
  int Execute() override;
  bool Step(CAIPlayerMemory* players, int tick, CAIBudget& budget) override;

  const COrderReport& KeptOrder() const { return keptOrder; }

 private:
  // Reads the caster's walk again (a new destination replaces the kept one): whether it still
  // walks, to a destination further than the near distance, with no fading or teleport shown.
  bool ReadWalk(const CCreature& caster);
  // The caster's hurt under attack, or a small certainty against when unattacked; false when
  // its hurt cannot be measured.
  bool ScorePressure(CCreature& caster, float& weight, float& certainty);

  COrderReport keptOrder;
};
