#pragma once
// The spell decisions that walk to a cell from which they strike one hostile creature in
// range: the missile (spell 71), worth most against a wizard the caster can finish off, and
// the hold (spell 46), worth a creature's health when the held creature can be shattered or
// flies.

#include <cstdint>
#include <span>

#include "ai/AISpellDecision.h"

inline constexpr int kAIHoldDecisionType = 24;     // spell 46
inline constexpr int kAIMissileDecisionType = 36;  // spell 71

// The harm a bolt of strength e does the creature: iron skin softens it, a creature held by
// the hold shatters under a strong enough bolt and is unharmed by a weaker one.
int64_t BoltHarmOn(const CCreature& creature, int64_t strength);

// What both share: the hostile creatures the side sees within the spell's Range of the caster,
// each searched for a cast cell; the walk and the flight of the spell.
class CAIStrikeSpell : public CAISpellDecision {
 public:
  CAIStrikeSpell(int type, int spell) : CAISpellDecision(type, spell) {}
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;

 protected:
  // The target alone against the caster's node with its terms; then the enemies at large: with
  // the unattacked terms against the caster's node while nobody attacks them, else against the
  // attackers of the enemy group.
  void WeighTargetAndEnemies(CCreature& target, std::span<const MeasureTerm> targetTerms,
                             std::span<const MeasureTerm> unattackedTerms, float& weight, float& certainty);
  // Forgets the last preparation, passes the gate, keeps the caster's node and fetches the
  // side groups; false when the decision does not apply.
  bool StartPrepare(CAIGroupNode* node);

  // The caster's own node, which the measures weigh against the target.
  CAIGroupNode* casterNode = nullptr;
};

class CAIMissileDecision final : public CAIStrikeSpell {
 public:
  CAIMissileDecision() : CAIStrikeSpell(kAIMissileDecisionType, 71) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAIMissileDecision(); }
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;
  // Whether the caster holds the mana to kill the wizard with casts of the missile; false when
  // the missile does no damage.
  static bool CanFinishWizard(const CCreature& caster, const CCreature& wizard);

 protected:
  int ExtraDelay() const override { return TravelTicks(); }

 private:
  void ScoreTarget(CCreature& target, float& weight, float& certainty);
};

class CAIHoldDecision final : public CAIStrikeSpell {
 public:
  CAIHoldDecision() : CAIStrikeSpell(kAIHoldDecisionType, 46) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAIHoldDecision(); }
  // The health the hold is expected to take: a flyer's or a creature that an attacker of the
  // side would shatter, whole; else what a strike of spell 72 would leave of it, when the caster
  // has that spell.
  int ExpectedGain(const CCreature& target) const;

 protected:
  bool TakeCandidate(bool first) override;
  void ScoreCandidate(float& weight, float& certainty) override;
  int ExtraDelay() const override { return TravelTicks() + 5; }
};
