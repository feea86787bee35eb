#pragma once
// The spells a computer wizard aims at an open cell beside an enemy and values by the creatures
// about the cell: the terror (spell 77) by the enemies it would frighten and the friends it
// would spare, the repel (spell 76) by the enemies it would drive off, the holy light (spell 38)
// by the undead its blast would reach.

#include <cstdint>

#include "ai/AICellBesideSpell.h"

inline constexpr int kAISpell38DecisionType = 20;
inline constexpr int kAISpell76DecisionType = 41;
inline constexpr int kAISpell77DecisionType = 42;

// Spell 77: the enemies within its Damage tiles of the cell, against the caster's own there.
class CAISpell77Decision final : public CAICellBesideSpell {
 public:
  static constexpr int kSpell = 77;
  CAISpell77Decision() : CAICellBesideSpell(kAISpell77DecisionType, kSpell, 30) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell77Decision(); }

 protected:
  Verdict Weigh(CCreature& caster, CCreature& enemy, CAIBudget& budget, float& weight, float& certainty) override;
};

// Spell 76: the enemies within its reach of the cell, against the caster's creatures near the
// caster (within the near range); more welcome to a caster in a fight.
class CAISpell76Decision final : public CAICellBesideSpell {
 public:
  static constexpr int kSpell = 76;
  CAISpell76Decision() : CAICellBesideSpell(kAISpell76DecisionType, kSpell, 30) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell76Decision(); }

  // Damage / Duration cells, at most 9; -1 when the record leaves it undefined.
  static int Reach() { return BlastReachOfSpell(kSpell); }

 protected:
  bool RecordUsable() const override { return Reach() >= 0; }
  void FetchMemberGroups(const CCreature& caster) override;
  Verdict Weigh(CCreature& caster, CCreature& enemy, CAIBudget& budget, float& weight, float& certainty) override;

 private:
  CAIGroupNode* nearCaster = nullptr;
};

// Spell 38: a blast over the undead, enemies counting for and the caster's own against, each by
// its health times the part of the blast its resistance lets through.
class CAISpell38Decision final : public CAIBlastCellSpell {
 public:
  static constexpr int kSpell = 38;
  CAISpell38Decision() : CAIBlastCellSpell(kAISpell38DecisionType, kSpell, 30) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell38Decision(); }

  int Reach() const override { return BlastReachOfSpell(kSpell); }
  // What an undead creature of health h and resistance m reached with strength p is worth:
  // h x (100p / (p + m)) / 100; 0 when p + m is below 1.
  static int64_t Worth(int strength, int health, int resistance);
  // The sum over the undead in reach: enemies add, the caster's own take away.
  int32_t Tally(CAICell target);

 protected:
  CAIGroupNode* BuildCandidates(const CCreature& caster) override;
  Verdict Weigh(CCreature& caster, CCreature& enemy, CAIBudget& budget, float& weight, float& certainty) override;
};
