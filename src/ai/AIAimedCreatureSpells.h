#pragma once
// The spell decisions that walk to a cell from which they cast at one creature they choose by
// what lies about it: spell 81 at an enemy in the middle of other enemies, worth the health it
// is expected to take from all of them, and spell 86 at any creature the side sees, friend or
// foe, worth what such a creature would add to the wizard's side. Both wait out their time,
// casting nothing, once their target has died.

#include "ai/AIMissileSpells.h"

inline constexpr int kAISpell81DecisionType = 46;
inline constexpr int kAISpell86DecisionType = 57;

// What both share: a search of 50 steps a candidate, the walk, 30 ticks more, and a Step that
// waits on a lost target (the frame's Step, which then casts nothing) instead of ending.
class CAICreatureAimSpell : public CAIStrikeSpell {
 public:
  CAICreatureAimSpell(int type, int spell) : CAIStrikeSpell(type, spell) {}

 protected:
  int SearchAllowance() const override { return 50; }
  int ExtraDelay() const override { return 30; }
  bool EndsOnLostTarget() const override { return false; }
};

// Spell 81: an enemy that is no wizard, in range, with enemies about it whose health the spell
// would take.
class CAISpell81Decision final : public CAICreatureAimSpell {
 public:
  static constexpr int kSpell = 81;
  CAISpell81Decision() : CAICreatureAimSpell(kAISpell81DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell81Decision(); }
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;
  // The health the spell is expected to take from the enemies of the caster's army within its
  // Duration tiles of the centre, wizards left out: each member's share of the spell's Damage
  // against its magic resistance, of its health.
  int HealthAtRisk(const CCreature& centre);
  // A member's share in per cent: 100 D / (D + m), 0 when D + m is below 1.
  static int Share(int damage, int resistance);

 protected:
  bool TakeCandidate(bool first) override;
};

// Spell 86: any creature other than the caster that the side sees in range, rated as an
// addition to the wizard's side; every hostile wizard's army seen dispelling (spell 43) makes
// it less worth it.
class CAISpell86Decision final : public CAICreatureAimSpell {
 public:
  static constexpr int kSpell = 86;
  static constexpr int kDispelSpell = 43;
  static constexpr float kPerDispeller = 0.25f;
  CAISpell86Decision() : CAICreatureAimSpell(kAISpell86DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell86Decision(); }
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;
  // The certainty less 0.25 for each army in use, with a wizard, not allied to the army, that
  // the army saw cast spell 43; never below -1.
  static float LessForDispellers(int army, float certainty);

 protected:
  bool TakeCandidate(bool first) override;
};
