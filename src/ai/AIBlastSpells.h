#pragma once
// The blast spells a computer wizard aims at an open cell beside an enemy, each valued by how
// its blast would spread from that cell to the creatures about it: spell 62 by the harm it
// does, spell 43 by the spell effects it would take from the creatures it reaches, spell 58 by
// the burning it sets. Friends reached count against the cast, the caster most of all.

#include <cstdint>

#include "ai/AICellBesideSpell.h"

inline constexpr int kAISpell43DecisionType = 22;
inline constexpr int kAISpell58DecisionType = 29;
inline constexpr int kAISpell62DecisionType = 31;

// What a blast from a target cell comes to: the sum of the creatures' contributions, and for
// the fire the enemy wizards it would set burning and the fewest casts that burn one down (-1
// when a wizard's burning comes to nothing, which leaves the count undefined).
struct CAIBlastTally {
  int32_t sum = 0;
  bool enemyInReach = false;
  int32_t wizardsHit = 0;
  int32_t castsNeeded = 0;
};

// Spell 62: the harm done. Also applies with no enemy in range while a hostile field lies in it.
class CAISpell62Decision final : public CAIBlastCellSpell {
 public:
  static constexpr int kSpell = 62;
  CAISpell62Decision() : CAIBlastCellSpell(kAISpell62DecisionType, kSpell, 60) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell62Decision(); }

  int Reach() const override { return BlastReachOfSpell(kSpell); }
  // What a creature of health h reached with strength p adds (an enemy) or takes away (one of
  // the caster's side): 2h when h < p, else p; the caster itself weighs 20p while p < h/2 and
  // 200p from there.
  static int64_t Harm(int strength, int health, bool isCaster);
  // The blast from the cell over the seen enemies and the caster's own within reach.
  CAIBlastTally Tally(CAICell target);

 protected:
  bool AppliesWithoutCandidates(const CCreature& caster) const override;
  Verdict Weigh(CCreature& caster, CCreature& enemy, CAIBudget& budget, float& weight, float& certainty) override;
};

// Spell 43: the effects it takes away, with the health of enemies the longer the spell has not
// been cast (the battle's spell-43 counter); an own illusion reached is lost.
class CAISpell43Decision final : public CAIBlastCellSpell {
 public:
  static constexpr int kSpell = 43;
  CAISpell43Decision() : CAIBlastCellSpell(kAISpell43DecisionType, kSpell, 60) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell43Decision(); }

  int Reach() const override { return BlastReachOfSpell(kSpell); }
  // The part of a spell that gets through a creature's magic resistance, in per cent: 100p /
  // (p + m); 0 when the two sum to less than 1.
  static int Share(int strength, int resistance);
  // The effects an enemy carries, by the mana cost of their spells, good ones (for its side)
  // positive, bad ones negative; the share of each is taken.
  static int64_t EffectsWorth(const CCreature& creature, int share);
  // The health term of an enemy: health x min(8 x counter, 32) / 100.
  static int64_t HealthWorth(int health, int counter);
  // The blast's value: D + 2V of the health and the effects terms.
  CAIBlastTally Tally(CAICell target);

 protected:
  Verdict Weigh(CCreature& caster, CCreature& enemy, CAIBudget& budget, float& weight, float& certainty) override;
  void AfterCast() override;
};

// Spell 58: the burning it sets. Only enemies that can burn where they stand and lie beyond the
// fire's reach of the caster, and of the caster's way, are candidates.
class CAISpell58Decision final : public CAIBlastCellSpell {
 public:
  static constexpr int kSpell = 58;
  CAISpell58Decision() : CAIBlastCellSpell(kAISpell58DecisionType, kSpell, 60) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell58Decision(); }

  // Radius class + 3, at most 9.
  int Reach() const override;
  // The burning one cast does to an enemy: b + t x b / Data1, the second term halved for a
  // creature that may fly; 0 for a fire-proof type or a Data1 of 0.
  static int64_t BurnPerCast(const CCreature& creature);
  // What an own creature's burning costs: 3b/2 + 3(t x b / Data1)/2.
  static int64_t OwnBurnLoss(const CCreature& creature);
  CAIBlastTally Tally(CAICell target);

 protected:
  bool RecordUsable() const override;
  bool Qualifies(const CCreature& caster, const CCreature& enemy) const override;
  Verdict Weigh(CCreature& caster, CCreature& enemy, CAIBudget& budget, float& weight, float& certainty) override;
};
